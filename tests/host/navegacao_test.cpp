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
        {"blob:app://localhost/123", false, D::recusada},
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

}  // namespace
}  // namespace quintara
