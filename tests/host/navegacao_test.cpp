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

}  // namespace
}  // namespace quintara
