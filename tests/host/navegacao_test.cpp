#include "host/navegacao.hpp"

#include <gtest/gtest.h>

namespace quintara {
namespace {

TEST(Navegacao, OnlyTheAppsPagesOpenInAWindowAndOnlyWebAddressesGoToTheBrowser) {
    using D = DestinoDaNavegacao;
    struct Caso {
        const char* endereco;
        bool nova_janela;
        D destino;
    };
    const Caso casos[] = {
        {"app://localhost/index.html", false, D::nesta_janela},
        {"app://localhost/index.html?doc=a.md", false, D::nesta_janela},
        {"app://localhost/index.html", true, D::recusada},
        {"app://outro/index.html", false, D::recusada},
        {"app://localhost:8080/index.html", false, D::recusada},
        {"https://quintara.com.br/ajuda", false, D::navegador_do_sistema},
        {"http://exemplo.com", true, D::navegador_do_sistema},
        {"HTTPS://EXEMPLO.COM", false, D::navegador_do_sistema},
        {"data:text/html,<script>1</script>", false, D::recusada},
        {"file:///etc/passwd", false, D::recusada},
        {"javascript:alert(1)", true, D::recusada},
        {"blob:app://localhost/123", false, D::baixar},
        {"blob:app://localhost/123", true, D::baixar},
        {"blob:https://exemplo.com/123", false, D::recusada},
        {"blob:null/123", false, D::recusada},
        {"about:blank", false, D::recusada},
        {"mailto:a@b.com", false, D::recusada},
        {"ipc://localhost/estado", false, D::recusada},
        {"https:", false, D::recusada},
        {"", false, D::recusada},
    };
    for (const Caso& caso : casos) {
        EXPECT_EQ(decidir_navegacao(caso.endereco, caso.nova_janela), caso.destino) << caso.endereco;
    }
}

// The panel window shows the platform's data, links included: only https leaves it.
TEST(Navegacao, ThePanelSendsOnlyHttpsToTheBrowser) {
    using D = DestinoDaNavegacao;
    EXPECT_EQ(decidir_navegacao("https://wa.me/5585999990000?text=Ol%C3%A1", true, true), D::navegador_do_sistema);
    EXPECT_EQ(decidir_navegacao("HTTPS://www.gov.br/nfse", false, true), D::navegador_do_sistema);
    EXPECT_EQ(decidir_navegacao("http://exemplo.com/nova", true, true), D::recusada);
    EXPECT_EQ(decidir_navegacao("app://localhost/index.html?painel=1", false, true), D::nesta_janela);
    EXPECT_EQ(decidir_navegacao("blob:app://localhost/9f2c", false, true), D::baixar);
    EXPECT_EQ(decidir_navegacao("javascript:alert(1)", false, true), D::recusada);
}

// Once a window shows its page, the application's addresses it may still go to are that page's:
// reloaded (by the page itself, as a change of clinic does) or at one of its anchors. A link
// followed there (a middle click, the menu's "Abrir link") or dropped there from another window
// would put another page in its place, its tabs and typed words gone.
TEST(Navegacao, AWindowShowingItsPageStaysOnIt) {
    using D = DestinoDaNavegacao;
    struct Caso {
        const char* pagina;
        const char* endereco;
        D destino;
    };
    const Caso casos[] = {
        // Its first page: the window shows none yet.
        {"", "app://localhost/index.html", D::nesta_janela},
        {"about:blank", "app://localhost/index.html?doc=Pacientes%2Fa.md", D::nesta_janela},
        // The same page again.
        {"app://localhost/index.html", "app://localhost/index.html", D::nesta_janela},
        {"app://localhost/index.html?painel=1&z=2#k", "app://localhost/index.html?painel=1&z=2#k", D::nesta_janela},
        {"app://localhost/index.html", "app://localhost/index.html#topo", D::nesta_janela},
        {"app://localhost/index.html#topo", "app://localhost/index.html", D::nesta_janela},
        // Another page of the application.
        {"app://localhost/index.html", "app://localhost/pacientes", D::recusada},
        {"app://localhost/index.html?painel=1", "app://localhost/pacientes/7", D::recusada},
        {"app://localhost/index.html?painel=1", "app://localhost/index.html", D::recusada},
        {"app://localhost/index.html", "app://localhost/index.html?painel=1", D::recusada},
        {"app://localhost/index.html?doc=a.md", "app://localhost/index.html?doc=b.md", D::recusada},
        {"app://localhost/index.html?doc=a.md", "app://localhost/anexos/x.png", D::recusada},
        // What leaves the application goes where it went before.
        {"app://localhost/index.html", "https://exemplo.com/ajuda", D::navegador_do_sistema},
        {"app://localhost/index.html", "blob:app://localhost/9f2c", D::baixar},
        {"app://localhost/index.html", "file:///etc/passwd", D::recusada},
    };
    for (const Caso& caso : casos) {
        EXPECT_EQ(decidir_navegacao(caso.endereco, false, false, caso.pagina), caso.destino)
            << caso.pagina << " -> " << caso.endereco;
    }
}

}  // namespace
}  // namespace quintara
