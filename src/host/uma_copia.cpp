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

// How often a launch asks again while the copy holding the id is going: each try comes after a
// pause, or once the copy's end has answered a call still pending.
constexpr int TENTATIVAS = 100;
constexpr std::chrono::milliseconds PAUSA{50};

std::string interface_de(std::string_view identificador) {
    return std::string(identificador) + SUFIXO_DA_INTERFACE;
}

// Errors that say the copy asked is going or gone: it answered that it is ending, ended with
// the call pending, no longer holds the name, or no longer serves its object.
bool copia_indo_embora(const GError* erro, const std::string& interface) {
    std::unique_ptr<char, decltype(&g_free)> nome(g_dbus_error_get_remote_error(erro), g_free);
    if (!nome) return false;
    const std::string_view lido = nome.get();
    return lido == interface + SUFIXO_DO_ENCERRANDO || lido == "org.freedesktop.DBus.Error.NoReply" ||
           lido == "org.freedesktop.DBus.Error.ServiceUnknown" || lido == "org.freedesktop.DBus.Error.NameHasNoOwner" ||
           lido == "org.freedesktop.DBus.Error.UnknownMethod" || lido == "org.freedesktop.DBus.Error.UnknownObject" ||
           lido == "org.freedesktop.DBus.Error.UnknownInterface";
}

// Asks the copy holding the id to show its main window, with this launch's platform data (the
// start-up notification's id, so that the window may take the focus).
bool pedir_janela(GApplication* aplicacao, const std::string& interface, GError** erro) {
    GVariantBuilder plataforma;
    g_variant_builder_init(&plataforma, G_VARIANT_TYPE_VARDICT);
    G_APPLICATION_GET_CLASS(aplicacao)->add_platform_data(aplicacao, &plataforma);
    GVariant* resposta = g_dbus_connection_call_sync(
        g_application_get_dbus_connection(aplicacao), g_application_get_application_id(aplicacao),
        g_application_get_dbus_object_path(aplicacao), interface.c_str(), METODO,
        g_variant_new("(a{sv})", &plataforma), nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, erro);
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
    for (int tentativa = 1;; ++tentativa) {
        GtkApplication* aplicacao = gtk_application_new(identificador.c_str(), G_APPLICATION_DEFAULT_FLAGS);
        GError* erro = nullptr;
        const bool registrada = g_application_register(G_APPLICATION(aplicacao), nullptr, &erro);
        if (registrada && !g_application_get_is_remote(G_APPLICATION(aplicacao))) return aplicacao;
        if (!registrada) {
            g_object_unref(aplicacao);
        } else {
            const bool entregue = pedir_janela(G_APPLICATION(aplicacao), interface, &erro);
            largar(aplicacao);
            if (entregue) return nullptr;
        }

        const bool indo_embora = copia_indo_embora(erro, interface);
        const bool sem_resposta = g_error_matches(erro, G_IO_ERROR, G_IO_ERROR_TIMED_OUT);
        g_dbus_error_strip_remote_error(erro);
        const std::string motivo = erro->message;
        g_error_free(erro);
        if (sem_resposta) throw Erro("o Ruzud aberto nesta sessão não respondeu");
        if (!indo_embora) throw Erro("o Ruzud aberto nesta sessão não atendeu: " + motivo);
        if (tentativa == TENTATIVAS) throw Erro("o Ruzud aberto nesta sessão está fechando e não terminou");
        // The copy is going: once it has gone, the next try holds the id.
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
