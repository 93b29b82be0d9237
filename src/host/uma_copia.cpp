#include "host/uma_copia.hpp"

#include "comum/erro.hpp"

#include <gtk/gtk.h>

#include <chrono>
#include <exception>
#include <memory>
#include <string_view>
#include <thread>

namespace quintara {

namespace {

// The one copy's own interface, on the object path GApplication gives the id. GApplication's
// own Activate cannot serve: it answers success whatever the handler did, also from a program
// whose loop is already over, which then ends without showing anything.
constexpr char METODO[] = "MostrarJanela";
constexpr char SUFIXO_DA_INTERFACE[] = ".Abertura";
constexpr char SUFIXO_DO_ENCERRANDO[] = ".Encerrando";
// GApplication's own hand-over, which a build without our interface still answers.
constexpr char ATIVACAO_DA_INTERFACE[] = "org.gtk.Application";
constexpr char ATIVACAO[] = "Activate";

// How often a launch asks again while the copy holding the id is going: each try comes after a
// pause, or once the copy's end has answered a call still pending. A copy still there without
// our method after the last try is an older build.
constexpr int TENTATIVAS = 100;
constexpr std::chrono::milliseconds PAUSA{50};

std::string interface_de(std::string_view identificador) {
    return std::string(identificador) + SUFIXO_DA_INTERFACE;
}

// What the copy holding the id answered a launch's call, when it did not take it.
enum class Resposta {
    encerrando,    // it said that it is ending
    indo_embora,   // it ended with the call pending, or no longer holds the name
    sem_o_metodo,  // it answers, without the method: a copy ending (its object gone), or an older build
    sem_resposta,  // it never answered
    outra,
};

Resposta ler_resposta(const GError* erro, const std::string& interface) {
    if (g_error_matches(erro, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) return Resposta::sem_resposta;
    std::unique_ptr<char, decltype(&g_free)> nome(g_dbus_error_get_remote_error(erro), g_free);
    if (!nome) return Resposta::outra;
    const std::string_view lido = nome.get();
    if (lido == interface + SUFIXO_DO_ENCERRANDO) return Resposta::encerrando;
    if (lido == "org.freedesktop.DBus.Error.NoReply" || lido == "org.freedesktop.DBus.Error.ServiceUnknown" ||
        lido == "org.freedesktop.DBus.Error.NameHasNoOwner")
        return Resposta::indo_embora;
    if (lido == "org.freedesktop.DBus.Error.UnknownMethod" || lido == "org.freedesktop.DBus.Error.UnknownObject" ||
        lido == "org.freedesktop.DBus.Error.UnknownInterface")
        return Resposta::sem_o_metodo;
    return Resposta::outra;
}

// Calls `metodo` of `interface` on the copy holding the id, with this launch's platform data
// (the start-up notification's id, so that the window may take the focus), and waits for the
// answer.
bool chamar_a_copia(GApplication* aplicacao, const char* interface, const char* metodo, GError** erro) {
    GVariantBuilder plataforma;
    g_variant_builder_init(&plataforma, G_VARIANT_TYPE_VARDICT);
    G_APPLICATION_GET_CLASS(aplicacao)->add_platform_data(aplicacao, &plataforma);
    GVariant* resposta = g_dbus_connection_call_sync(
        g_application_get_dbus_connection(aplicacao), g_application_get_application_id(aplicacao),
        g_application_get_dbus_object_path(aplicacao), interface, metodo, g_variant_new("(a{sv})", &plataforma),
        nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, erro);
    if (!resposta) return false;
    g_variant_unref(resposta);
    return true;
}

// Drops a launch's application, registered with the copy holding the id: GApplication leaves the
// bus cleanly only at the end of g_application_run, and a local-options handler answering 0 ends
// that run before it sends the copy anything.
void largar(GtkApplication* aplicacao) {
    g_signal_connect(aplicacao, "handle-local-options",
                     G_CALLBACK(+[](GApplication*, GVariantDict*, gpointer) -> gint { return 0; }), nullptr);
    g_application_run(G_APPLICATION(aplicacao), 0, nullptr);
    g_object_unref(aplicacao);
}

void ao_chamar(GDBusConnection*, const char*, const char*, const char* interface, const char*, GVariant* parametros,
               GDBusMethodInvocation* chamada, gpointer dados) {
    const auto* atendimento = static_cast<const AtendimentoDeAberturas*>(dados);
    GApplication* aplicacao = G_APPLICATION(atendimento->aplicacao());
    GApplicationClass* classe = G_APPLICATION_GET_CLASS(aplicacao);
    GVariant* plataforma = g_variant_get_child_value(parametros, 0);
    classe->before_emit(aplicacao, plataforma);
    bool mostrada = false;
    std::string falha;
    try {
        mostrada = atendimento->mostrar();
    } catch (const std::exception& erro) {
        falha = erro.what();
    }
    classe->after_emit(aplicacao, plataforma);
    g_variant_unref(plataforma);
    if (!falha.empty()) {
        g_dbus_method_invocation_return_dbus_error(chamada, "org.freedesktop.DBus.Error.Failed", falha.c_str());
    } else if (mostrada) {
        g_dbus_method_invocation_return_value(chamada, nullptr);
    } else {
        g_dbus_method_invocation_return_dbus_error(chamada, (std::string(interface) + SUFIXO_DO_ENCERRANDO).c_str(),
                                                   "o Ruzud está fechando");
    }
}

}  // namespace

GtkApplication* tornar_se_a_copia(const std::string& identificador) {
    const std::string interface = interface_de(identificador);
    bool sempre_sem_o_metodo = true;  // every answer so far came from a copy without MostrarJanela
    bool disse_encerrando = false;
    for (int tentativa = 1;; ++tentativa) {
        GtkApplication* aplicacao = gtk_application_new(identificador.c_str(), G_APPLICATION_DEFAULT_FLAGS);
        GError* erro = nullptr;
        const bool registrada = g_application_register(G_APPLICATION(aplicacao), nullptr, &erro);
        if (registrada && !g_application_get_is_remote(G_APPLICATION(aplicacao))) return aplicacao;
        Resposta resposta = Resposta::outra;
        if (!registrada) {
            resposta = ler_resposta(erro, interface);
            g_object_unref(aplicacao);
        } else {
            GApplication* lancada = G_APPLICATION(aplicacao);
            bool entregue = chamar_a_copia(lancada, interface.c_str(), METODO, &erro);
            if (!entregue) resposta = ler_resposta(erro, interface);
            if (!entregue && resposta == Resposta::sem_o_metodo && sempre_sem_o_metodo && tentativa == TENTATIVAS) {
                // Still there without the method after the time a copy gets to end: an older build
                // of the program, open across an upgrade. It takes the toolkit's own activation.
                g_clear_error(&erro);
                entregue = chamar_a_copia(lancada, ATIVACAO_DA_INTERFACE, ATIVACAO, &erro);
                if (!entregue) resposta = ler_resposta(erro, interface);
            }
            largar(aplicacao);
            if (entregue) return nullptr;
        }

        g_dbus_error_strip_remote_error(erro);
        const std::string motivo = erro->message;
        g_error_free(erro);
        if (resposta == Resposta::sem_resposta) throw Erro("o Ruzud aberto nesta sessão não respondeu");
        if (resposta == Resposta::outra) throw Erro("o Ruzud aberto nesta sessão não atendeu: " + motivo);
        disse_encerrando = disse_encerrando || resposta == Resposta::encerrando;
        sempre_sem_o_metodo = sempre_sem_o_metodo && resposta == Resposta::sem_o_metodo;
        if (tentativa == TENTATIVAS) {
            // Only what the copy said: it is ending only if it said so.
            if (disse_encerrando) throw Erro("o Ruzud aberto nesta sessão está fechando e não terminou");
            throw Erro("o Ruzud aberto nesta sessão não atendeu: " + motivo);
        }
        // The copy is going (or, without the method, may be): once it has gone, the next try
        // holds the id.
        std::this_thread::sleep_for(PAUSA);
    }
}

AtendimentoDeAberturas::AtendimentoDeAberturas(GtkApplication* aplicacao, std::function<bool()> mostrar)
    : aplicacao_(aplicacao), mostrar_(std::move(mostrar)) {
    GApplication* app = G_APPLICATION(aplicacao);
    GDBusConnection* conexao = g_application_get_dbus_connection(app);
    if (!conexao) return;  // no session bus: no other launch can find this one
    const std::string interface = interface_de(g_application_get_application_id(app));
    if (!g_dbus_is_interface_name(interface.c_str())) throw Erro("identificador inválido para o barramento: " + interface);
    const std::string xml = "<node><interface name='" + interface + "'><method name='" + METODO +
                            "'><arg type='a{sv}' name='plataforma' direction='in'/></method></interface></node>";
    GError* erro = nullptr;
    GDBusNodeInfo* no = g_dbus_node_info_new_for_xml(xml.c_str(), &erro);
    if (no) {
        static const GDBusInterfaceVTable TABELA = {ao_chamar, nullptr, nullptr, {}};
        registro_ = g_dbus_connection_register_object(conexao, g_application_get_dbus_object_path(app),
                                                      no->interfaces[0], &TABELA, this, nullptr, &erro);
        g_dbus_node_info_unref(no);
    }
    if (!registro_) {
        const std::string motivo = erro->message;
        g_error_free(erro);
        throw Erro("não consegui atender outras aberturas: " + motivo);
    }
    conexao_ = G_DBUS_CONNECTION(g_object_ref(conexao));
}

AtendimentoDeAberturas::~AtendimentoDeAberturas() {
    if (!conexao_) return;
    g_dbus_connection_unregister_object(conexao_, registro_);
    g_object_unref(conexao_);
}

}  // namespace quintara
