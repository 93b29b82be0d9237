#include "painel/repasse.hpp"

#include "comum/cliente_http.hpp"

#include <gtest/gtest.h>

namespace quintara {
namespace {

// libcurl must start before any thread does.
const bool http_iniciado = (iniciar_http(), true);

TEST(Repasse, APathThatWouldMoveTheRequestToAnotherHostIsRefusedUnsent) {
    const Pedido pedido{.metodo = "GET", .caminho = "/api/v1/x", .tipo = std::nullopt, .corpo = std::nullopt};
    struct Caso {
        std::string servidor;
        std::string frase;
    } casos[] = {
        // Stored addresses without a host: libcurl would read "api" from the path as the host.
        {"http:", "Endereço não permitido."},
        {"http:/", "Endereço não permitido."},
        {"http://", "Endereço não permitido."},
        // An address that carries a path keeps its host; nothing listens on port 9.
        {"http://127.0.0.2:9/base", "Sem conexão com o painel. Verifique a internet."},
        {"http://127.0.0.2:9/", "Sem conexão com o painel. Verifique a internet."},
        // A join libcurl cannot read at all fails as an address that cannot be sent.
        {"http://127.0.0.2:99999", "Sem conexão com o painel. Verifique a internet."},
    };
    for (const Caso& caso : casos) {
        const auto resultado = enviar_ao_painel(caso.servidor, pedido, std::string("tok"));
        ASSERT_TRUE(std::holds_alternative<std::string>(resultado)) << caso.servidor;
        EXPECT_EQ(std::get<std::string>(resultado), caso.frase) << caso.servidor;
    }
}

}  // namespace
}  // namespace quintara
