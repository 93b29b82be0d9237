#include "host/anfitriao.hpp"

#include "comum/erro.hpp"
#include "host/area_de_transferencia.hpp"
#include "host/baixar.hpp"
#include "host/dialogos_da_janela.hpp"
#include "host/esquemas.hpp"
#include "host/fechar_documento.hpp"
#include "host/imagens_de_fora.hpp"
#include "host/impressao.hpp"
#include "host/menu_da_vista.hpp"
#include "host/navegacao.hpp"
#include "host/principal.hpp"
#include "host/salvar_imagem.hpp"
#include "host/veu_da_janela.hpp"
#include "sistema/janelas_da_aplicacao.hpp"
#include "sistema/navegador.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <future>
#include <memory>

namespace quintara {

struct Anfitriao::JanelaGtk {
    Anfitriao* anfitriao;
    std::string rotulo;
    GtkWindow* janela;
    WebKitWebView* vista;
    std::uint64_t serie;         // tells this window from a later one of the same label
    bool salvou = false;         // a document window closes only after its page saved (or gave up)
    bool salvando = false;
};

namespace {

// Every close the program makes of one of its windows (a lock, a move of its document, the main
// window's close taking the others with it, the close after a window's page saved). GTK drops a
// window's close request while a modal dialog of its own is open, and the window would stay, its
// text on screen, after the program had gone on as if it were closed: that dialog goes first,
// answered as its cancel, and the window then closes as it would without it.
void fechar_pelo_programa(GtkWindow* janela) {
    derrubar_dialogos(janela);
    gtk_window_close(janela);
}

gboolean ao_pedir_fechar(GtkWidget*, GdkEvent*, gpointer dados);
void ao_destruir(GtkWidget*, gpointer dados);
void ao_fechar_vista(WebKitWebView*, gpointer dados);
gboolean ao_decidir(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer dados);

}  // namespace

Anfitriao::Anfitriao(const ContextoAplicacao& contexto, ConfiguracaoDoAnfitriao configuracao,
                     GtkApplication* aplicacao)
    : contexto_(contexto), configuracao_(std::move(configuracao)), aplicacao_(aplicacao) {
    g_signal_connect(aplicacao_, "activate", G_CALLBACK(+[](GApplication*, gpointer dados) {
                         static_cast<Anfitriao*>(dados)->iniciar();
                     }),
                     this);
    // Launches of the session ask here, through the bus, for the main window.
    aberturas_.emplace(aplicacao_, [this] { return mostrar_principal(); });
    preparar_contexto_web();
}

Anfitriao::~Anfitriao() {
    aberturas_.reset();
    if (contexto_web_) g_object_unref(contexto_web_);
    if (aplicacao_) g_object_unref(aplicacao_);
}

void Anfitriao::preparar_contexto_web() {
    contexto_web_ = webkit_web_context_new();
    registrar_esquemas(contexto_web_, *this);
    atender_downloads(contexto_web_, *this);
    if (!configuracao_.automacao) return;
    webkit_web_context_set_automation_allowed(contexto_web_, TRUE);
    g_signal_connect(
        contexto_web_, "automation-started",
        G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* sessao, gpointer dados) {
            auto* anfitriao = static_cast<Anfitriao*>(dados);
            WebKitApplicationInfo* info = webkit_application_info_new();
            webkit_application_info_set_name(info, anfitriao->contexto().identidade.executavel.c_str());
            webkit_application_info_set_version(info, 0, 1, 0);
            webkit_automation_session_set_application_info(sessao, info);
            webkit_application_info_unref(info);
            // The driver's first browsing context is the main window; the application opens no
            // window for anyone else.
            g_signal_connect(sessao, "create-web-view", G_CALLBACK(+[](WebKitAutomationSession*, gpointer d) {
                                 auto* a = static_cast<Anfitriao*>(d);
                                 auto* principal = a->achar(a->contexto().identidade.janela.rotulo);
                                 return principal ? principal->vista : static_cast<WebKitWebView*>(nullptr);
                             }),
                             anfitriao);
        }),
        this);
}

int Anfitriao::executar() {
    return g_application_run(G_APPLICATION(aplicacao_), 0, nullptr);
}

void Anfitriao::iniciar() {
    mostrar_principal();
    if (iniciado_) return;
    iniciado_ = true;
    if (configuracao_.ao_iniciar) configuracao_.ao_iniciar();
}

bool Anfitriao::mostrar_principal() {
    if (encerrando_) return false;
    if (reabrir_principal_) return true;
    JanelaGtk* principal = achar(contexto_.identidade.janela.rotulo);
    if (!principal && !iniciado_) {
        // The first start.
        abrir_principal();
        return true;
    }
    if (principal && !principal->salvando && !principal->salvou) {
        // The user is looking for the program.
        gtk_window_deiconify(principal->janela);
        gtk_window_present(principal->janela);
        return true;
    }
    // Closing: a new main once the closing windows have written their last words and gone. Held
    // meanwhile, so that the program does not end between the two.
    reabrir_principal_ = true;
    g_application_hold(G_APPLICATION(aplicacao_));
    reabrir_quando_fecharem();
    return true;
}

void Anfitriao::reabrir_quando_fecharem() {
    if (!reabrir_principal_) return;
    bool fechando = false;
    for (const auto& janela : janelas_) {
        const bool e_principal = janela->rotulo == contexto_.identidade.janela.rotulo;
        if (!e_principal && !janela->rotulo.starts_with(PREFIXO_DOCUMENTO)) continue;
        fechando = true;
        if (!e_principal && !janela->salvando && !janela->salvou) fechar_pelo_programa(janela->janela);
    }
    if (fechando) return;
    reabrir_principal_ = false;
    if (configuracao_.ao_reabrir_principal) configuracao_.ao_reabrir_principal();
    abrir_principal();
    g_application_release(G_APPLICATION(aplicacao_));
}

void Anfitriao::abrir_principal() {
    const JanelaConfigurada& principal = contexto_.identidade.janela;
    abrir_aqui(DescricaoJanela{.rotulo = principal.rotulo,
                               .endereco = principal.endereco,
                               .titulo = principal.titulo,
                               .largura = principal.largura,
                               .altura = principal.altura,
                               .largura_minima = principal.largura_minima,
                               .altura_minima = principal.altura_minima});
}

void Anfitriao::abrir_aqui(const DescricaoJanela& descricao) {
    if (achar(descricao.rotulo)) throw Erro("a window labelled `" + descricao.rotulo + "` already exists");

    auto* janela = GTK_WINDOW(gtk_application_window_new(aplicacao_));
    // A window group of its own, which a dialog standing over this window joins: the dialog's hold
    // on keys and clicks then holds this window only, and the program's other windows still take
    // keys, clicks and a close while it is open.
    GtkWindowGroup* grupo = gtk_window_group_new();
    gtk_window_group_add_window(grupo, janela);
    g_object_unref(grupo);
    gtk_window_set_title(janela, descricao.titulo.c_str());
    // The label doubles as the window's role (WM_WINDOW_ROLE), which tells windows apart from
    // outside the program.
    gtk_window_set_role(janela, descricao.rotulo.c_str());
    gtk_window_set_default_size(janela, descricao.largura, descricao.altura);
    GdkGeometry minimo{};
    minimo.min_width = descricao.largura_minima;
    minimo.min_height = descricao.altura_minima;
    gtk_window_set_geometry_hints(janela, nullptr, &minimo, GDK_HINT_MIN_SIZE);

    // A document window shows a page of the main window's own origin: its view shares the main
    // view's web process, already running and holding the front end's code in its caches, instead
    // of starting a process of its own (a second or more before its page could even begin). Such a
    // view takes its context and its automation from the main view; WebKit refuses to be told the
    // latter again.
    JanelaGtk* principal =
        descricao.rotulo.starts_with(PREFIXO_DOCUMENTO) ? achar(contexto_.identidade.janela.rotulo) : nullptr;
    auto* vista = WEBKIT_WEB_VIEW(
        principal ? g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", principal->vista, nullptr)
                  : g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", contexto_web_, "is-controlled-by-automation",
                                 configuracao_.automacao ? TRUE : FALSE, nullptr));
    gtk_container_add(GTK_CONTAINER(janela), GTK_WIDGET(vista));
    permitir_copiar(vista);
    // First of the window's key handlers: the key that wakes an idle page reaches none of the others.
    ligar_veu_da_janela(janela, vista);
    AcoesDoMenu menu{.colar = {}, .salvar_imagem = {}, .so_https = descricao.rotulo == ROTULO_PAINEL};
    // The windows that show the vault: its documents take images from other programs, and its
    // images may be saved out.
    if (descricao.rotulo == ROTULO_PRINCIPAL || descricao.rotulo.starts_with(PREFIXO_DOCUMENTO)) {
        menu.colar = receber_imagens_de_fora(janela, vista, descricao.rotulo, configuracao_.despachar,
                                             configuracao_.espera_das_teclas_retidas);
        menu.salvar_imagem = [vista](const std::string& endereco) { salvar_imagem_do_cofre(vista, endereco); };
    }
    montar_menu_da_vista(vista, std::move(menu));

    janelas_.push_back(std::make_unique<JanelaGtk>(JanelaGtk{this, descricao.rotulo, janela, vista, ++series_}));
    JanelaGtk* registro = janelas_.back().get();
    g_signal_connect(janela, "delete-event", G_CALLBACK(ao_pedir_fechar), registro);
    g_signal_connect(janela, "destroy", G_CALLBACK(ao_destruir), registro);
    g_signal_connect(vista, "close", G_CALLBACK(ao_fechar_vista), registro);
    g_signal_connect(vista, "decide-policy", G_CALLBACK(ao_decidir), registro);
    ligar_impressao(vista, configuracao_.impressao);

    const std::string endereco = std::string(ORIGEM_DO_APLICATIVO) + "/" + descricao.endereco;
    webkit_web_view_load_uri(vista, endereco.c_str());
    gtk_widget_show_all(GTK_WIDGET(janela));
}

Anfitriao::JanelaGtk* Anfitriao::achar(std::string_view rotulo) const {
    for (const auto& janela : janelas_) {
        if (janela->rotulo == rotulo) return janela.get();
    }
    return nullptr;
}

Anfitriao::JanelaGtk& Anfitriao::exigir(std::string_view rotulo) const {
    JanelaGtk* janela = achar(rotulo);
    if (!janela) throw Erro("window `" + std::string(rotulo) + "` not found");
    return *janela;
}

void Anfitriao::janela_destruida(JanelaGtk* janela) {
    std::erase_if(janelas_, [janela](const auto& guardada) { return guardada.get() == janela; });
    if (reabrir_principal_) {
        // Once this destruction is over: the new main may take the old one's label.
        g_idle_add(
            +[](gpointer dados) -> gboolean {
                static_cast<Anfitriao*>(dados)->reabrir_quando_fecharem();
                return G_SOURCE_REMOVE;
            },
            this);
    } else if (janelas_.empty()) {
        // The application ends with its last window: from here a launch is told so, and runs on
        // its own once this process has gone.
        encerrando_ = true;
    }
}

GtkWindow* Anfitriao::janela(std::string_view rotulo) const {
    JanelaGtk* aberta = achar(rotulo);
    return aberta ? aberta->janela : nullptr;
}

std::string Anfitriao::rotulo_da_vista(WebKitWebView* vista) const {
    for (const auto& janela : janelas_) {
        if (janela->vista == vista) return janela->rotulo;
    }
    return {};
}

std::vector<std::string> Anfitriao::rotulos() {
    return principal::executar([this] {
        std::vector<std::string> lista;
        for (const auto& janela : janelas_) lista.push_back(janela->rotulo);
        return lista;
    });
}

void Anfitriao::abrir(const DescricaoJanela& descricao) {
    principal::executar([&] { abrir_aqui(descricao); });
}

void Anfitriao::restaurar(std::string_view rotulo) {
    principal::executar([&] { gtk_window_deiconify(exigir(rotulo).janela); });
}

void Anfitriao::focar(std::string_view rotulo) {
    principal::executar([&] { gtk_window_present(exigir(rotulo).janela); });
}

void Anfitriao::fechar(std::string_view rotulo) {
    principal::executar([&] { fechar_pelo_programa(exigir(rotulo).janela); });
}

void Anfitriao::salvar(std::string_view rotulo) {
    auto salvo = std::make_shared<std::promise<void>>();
    std::future<void> pronto = salvo->get_future();
    const bool aberta = principal::executar([&] {
        JanelaGtk* janela = achar(rotulo);
        if (!janela) return false;
        salvar_antes_de_fechar(janela->vista, configuracao_.prazo_do_salvar_ao_fechar, [salvo] { salvo->set_value(); });
        return true;
    });
    // On the main thread the page's save could never run while this waited.
    if (aberta && !principal::nesta_linha()) pronto.wait();
}

void Anfitriao::cancelar_saidas(std::string_view rotulo) {
    principal::executar([&] {
        if (JanelaGtk* janela = achar(rotulo)) derrubar_saidas(janela->janela);
    });
}

void Anfitriao::descartar(std::string_view rotulo) {
    principal::executar([&] {
        JanelaGtk& janela = exigir(rotulo);
        janela.salvou = true;
        fechar_pelo_programa(janela.janela);
    });
}

Anfitriao::JanelaGtk* Anfitriao::achar_serie(std::uint64_t serie) const {
    for (const auto& janela : janelas_) {
        if (janela->serie == serie) return janela.get();
    }
    return nullptr;
}

namespace {

gboolean ao_pedir_fechar(GtkWidget*, GdkEvent*, gpointer dados) {
    auto* janela = static_cast<Anfitriao::JanelaGtk*>(dados);
    const ConfiguracaoDoAnfitriao& configuracao = janela->anfitriao->configuracao();
    const auto& ao_evento = configuracao.ao_evento;
    const bool e_principal = janela->rotulo == ROTULO_PRINCIPAL;
    // A document window, and the main window with its tabs, close only after their page saved
    // (or gave up): the last words typed would otherwise be lost.
    if ((e_principal || janela->rotulo.starts_with(PREFIXO_DOCUMENTO)) && !janela->salvou) {
        if (!janela->salvando) {
            janela->salvando = true;
            // The other windows are asked at once, not after main's own save.
            if (e_principal && ao_evento) ao_evento(janela->rotulo, EventoJanela::pedido_de_fechar);
            auto fechar = [anfitriao = janela->anfitriao, serie = janela->serie] {
                if (Anfitriao::JanelaGtk* ainda = anfitriao->achar_serie(serie)) {
                    ainda->salvou = true;
                    fechar_pelo_programa(ainda->janela);
                }
            };
            salvar_antes_de_fechar(janela->vista, configuracao.prazo_do_salvar_ao_fechar, std::move(fechar));
        }
        return TRUE;  // closed once the page has saved
    }
    if (!e_principal && ao_evento) ao_evento(janela->rotulo, EventoJanela::pedido_de_fechar);
    return FALSE;  // the window closes as usual
}

void ao_destruir(GtkWidget*, gpointer dados) {
    auto* janela = static_cast<Anfitriao::JanelaGtk*>(dados);
    Anfitriao* anfitriao = janela->anfitriao;
    const std::string rotulo = janela->rotulo;
    anfitriao->janela_destruida(janela);
    const auto& ao_evento = anfitriao->configuracao().ao_evento;
    if (ao_evento) ao_evento(rotulo, EventoJanela::outro);
}

// window.close() and the automation driver's "close window" ask through the view.
void ao_fechar_vista(WebKitWebView*, gpointer dados) {
    gtk_window_close(static_cast<Anfitriao::JanelaGtk*>(dados)->janela);
}

gboolean ao_decidir(WebKitWebView* vista, WebKitPolicyDecision* decisao, WebKitPolicyDecisionType tipo,
                    gpointer dados) {
    if (tipo == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    auto* janela = static_cast<Anfitriao::JanelaGtk*>(dados);
    WebKitNavigationAction* acao =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decisao));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(acao));
    const std::string endereco = uri ? uri : "";
    const char* pagina = webkit_web_view_get_uri(vista);
    switch (decidir_navegacao(endereco, tipo == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION,
                              janela->rotulo == ROTULO_PAINEL, pagina ? pagina : "")) {
        case DestinoDaNavegacao::nesta_janela:
            webkit_policy_decision_use(decisao);
            return TRUE;
        case DestinoDaNavegacao::baixar:
            webkit_policy_decision_download(decisao);
            return TRUE;
        case DestinoDaNavegacao::navegador_do_sistema:
            if (Navegador* navegador = janela->anfitriao->configuracao().navegador) {
                try {
                    navegador->abrir(endereco);
                } catch (const std::exception&) {
                    // No browser to hand it to: the link just does nothing.
                }
            }
            break;
        case DestinoDaNavegacao::recusada:
            break;
    }
    webkit_policy_decision_ignore(decisao);
    return TRUE;
}

}  // namespace

}  // namespace quintara
