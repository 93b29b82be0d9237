#include "comum/identidade.hpp"

#include <gtest/gtest.h>

namespace quintara {
namespace {

TEST(Identidade, IdentityAndMainWindow) {
    const Identidade& id = identidade();
    EXPECT_EQ(id.produto, "Ruzud Quintara");
    EXPECT_EQ(id.versao, "0.1.0");
    EXPECT_EQ(id.descricao, "Ruzud Quintara: documentos do profissional, guardados só no computador");
    EXPECT_EQ(id.executavel, "cofre-quintara");
    EXPECT_EQ(id.agente_usuario, "CofreQuintara/0.1.0");
    // A reverse-domain name whose second label is "com".
    EXPECT_EQ(id.identificador.substr(0, id.identificador.find('.', 3) + 1), "br.com.");
    EXPECT_EQ(id.servidor_padrao.rfind("https://", 0), 0u);
    EXPECT_NE(id.servidor_padrao.back(), '/');

    EXPECT_EQ(id.janela.rotulo, "main");
    EXPECT_EQ(id.janela.endereco, "index.html");
    EXPECT_EQ(id.janela.titulo, "Ruzud Quintara");
    EXPECT_EQ(id.janela.largura, 1180);
    EXPECT_EQ(id.janela.altura, 780);
    EXPECT_EQ(id.janela.largura_minima, 860);
    EXPECT_EQ(id.janela.altura_minima, 560);
}

TEST(Identidade, ContentSecurityPolicy) {
    const std::string& politica = identidade().politica_de_conteudo;
    EXPECT_EQ(politica,
              "default-src 'self'; connect-src ipc: http://ipc.localhost; img-src 'self' data: blob:; "
              "style-src 'self' 'unsafe-inline'; font-src 'self' data:; object-src 'none'; base-uri 'none'; "
              "form-action 'none'; frame-src 'none'");
    EXPECT_EQ(politica.size(), 216u);
}

}  // namespace
}  // namespace quintara
