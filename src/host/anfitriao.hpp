#pragma once
// The web-view application host on GTK 3 and WebKitGTK: one GtkApplication, one WebKit web
// context with the app:// and ipc:// schemes, and the labelled windows, each a GtkWindow holding
// one WebKitWebView. Only the main thread touches it, except through the Janelas interface,
// whose calls it carries to the main thread.

#include "host/fechar_documento.hpp"
#include "host/impressao.hpp"
#include "host/ponte.hpp"
#include "host/teclas_retidas.hpp"
#include "host/uma_copia.hpp"
#include "lib/aplicacao.hpp"
#include "lib/eventos.hpp"
#include "sistema/janelas.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

typedef struct _GtkApplication GtkApplication;
typedef struct _GtkWindow GtkWindow;
typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;

namespace quintara {

class Navegador;

using ManipuladorDeEvento = std::function<void(std::string_view rotulo, EventoJanela evento)>;

struct ConfiguracaoDoAnfitriao {
    ManipuladorDeEvento ao_evento;       // every window's close request and destruction
    std::function<void()> ao_iniciar;    // once, when the loop starts, after "main" is open
    // Before the main window that a launch asked for while the program was closing opens, once
    // the closing windows have gone: what a new start would find must hold (the vault locked).
    std::function<void()> ao_reabrir_principal;
    Despachar despachar;                 // every command of every window
    Navegador* navegador = nullptr;      // where web links go; none: they go nowhere
    bool automacao = false;              // every view is created "controlled by automation"
    ImpressaoDasPaginas impressao;       // where a page's print call goes
    // How long a window waits for its page's save before it closes, or before the core goes on.
    std::chrono::milliseconds prazo_do_salvar_ao_fechar = PRAZO_DO_SALVAR_AO_FECHAR;
    // How long keys typed after a paste from another program wait behind it, at most.
    std::chrono::milliseconds espera_das_teclas_retidas = ESPERA_DAS_TECLAS_RETIDAS;
};

class Anfitriao final : public Janelas {
public:
    // `aplicacao`, registered as the session's one copy (tornar_se_a_copia), is the host's own
    // from now on.
    Anfitriao(const ContextoAplicacao& contexto, ConfiguracaoDoAnfitriao configuracao, GtkApplication* aplicacao);
    ~Anfitriao() override;
    Anfitriao(const Anfitriao&) = delete;
    Anfitriao& operator=(const Anfitriao&) = delete;

    // Runs the event loop until the last window has closed; answers the loop's exit status.
    int executar();

    // Janelas
    std::vector<std::string> rotulos() override;
    void abrir(const DescricaoJanela& descricao) override;
    void restaurar(std::string_view rotulo) override;
    void focar(std::string_view rotulo) override;
    void fechar(std::string_view rotulo) override;
    void descartar(std::string_view rotulo) override;
    void salvar(std::string_view rotulo) override;
    void cancelar_saidas(std::string_view rotulo) override;

    // Main thread only.
    GtkApplication* aplicacao() const { return aplicacao_; }
    // The open window labelled `rotulo`, nullptr when there is none.
    GtkWindow* janela(std::string_view rotulo) const;
    // The label of the window that holds `vista`; empty for a view of no window of ours.
    std::string rotulo_da_vista(WebKitWebView* vista) const;
    const ContextoAplicacao& contexto() const { return contexto_; }
    const ConfiguracaoDoAnfitriao& configuracao() const { return configuracao_; }

    // One open window; its signal handlers hold a pointer to it until the window is destroyed.
    struct JanelaGtk;
    // The window is being destroyed: forgotten, and a main window asked for while it closed
    // opens once it has gone.
    void janela_destruida(JanelaGtk* janela);
    JanelaGtk* achar_serie(std::uint64_t serie) const;

private:

    // "activate": the first opens "main", then runs the set-up hook; a later one is another
    // launch, as mostrar_principal.
    void iniciar();
    // The main window, asked for by the first activation or by another launch: opened at the
    // first start, brought forward when open. When the program is closing (main closing, or gone
    // while the document windows that close with it still save), the program is held and a new
    // main opens once main and every document window have gone (reabrir_quando_fecharem). False
    // once the last window has gone: the program is ending and opens nothing more.
    bool mostrar_principal();
    // A launch waits for the closing windows: once none of main and the document windows is
    // left, ao_reabrir_principal runs, the new main opens and the program is let go. A document
    // window not closing yet is asked to, as a lock asks it.
    void reabrir_quando_fecharem();
    void abrir_principal();
    void abrir_aqui(const DescricaoJanela& descricao);
    JanelaGtk* achar(std::string_view rotulo) const;
    JanelaGtk& exigir(std::string_view rotulo) const;
    void preparar_contexto_web();

    const ContextoAplicacao& contexto_;
    ConfiguracaoDoAnfitriao configuracao_;
    GtkApplication* aplicacao_ = nullptr;
    WebKitWebContext* contexto_web_ = nullptr;
    std::vector<std::unique_ptr<JanelaGtk>> janelas_;  // in opening order
    std::optional<AtendimentoDeAberturas> aberturas_;  // other launches of the session
    bool iniciado_ = false;
    bool reabrir_principal_ = false;  // a launch came while the program was closing; the app is held
    bool encerrando_ = false;         // the last window has gone
    std::uint64_t series_ = 0;
};

}  // namespace quintara
