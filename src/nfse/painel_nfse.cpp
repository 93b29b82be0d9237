/*
 * Sends one request through the panel relay and turns its answer into JSON or a sentence. The
 * request body travels base64-encoded inside the Pedido, and the reply's body arrives base64 too,
 * decoded before it is read as JSON.
 */
#include "nfse/painel_nfse.hpp"

#include "cofre/config.hpp"
#include "comum/base64.hpp"
#include "conta/painel.hpp"
#include "conta/servidor.hpp"
#include "conta/sessao.hpp"
#include "painel/repasse.hpp"

#include <span>

namespace quintara {

std::variant<Json, std::string> chamar_painel_json(const std::string& metodo, const std::string& caminho,
                                                   const std::optional<Json>& corpo) {
    // Settings, address and token are read for each call: a change between two calls of one
    // command takes effect at the second.
    const std::string servidor = resolver_servidor(ler_config());
    Pedido pedido{.metodo = metodo, .caminho = caminho, .tipo = std::nullopt, .corpo = std::nullopt};
    if (corpo) {
        // Sorted keys give the same bytes for the same object, whatever order its members were
        // added in.
        const std::string texto = ordenar_chaves(*corpo).dump();
        pedido.tipo = "application/json";
        pedido.corpo = codificar_base64(
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(texto.data()), texto.size()));
    }
    // The token is looked up for the address just resolved, so it matches the server the request
    // goes to.
    const std::optional<std::string> token = ler_token_sessao(servidor);

    auto resultado = enviar_ao_painel(servidor, pedido, token);
    // A relay failure returns its sentence without any status being examined.
    if (auto* frase = std::get_if<std::string>(&resultado)) return std::move(*frase);
    const RespostaPainel& resposta = std::get<RespostaPainel>(resultado);

    Json valor = nullptr;
    // A body that is not base64 or not JSON leaves `valor` null instead of failing the call.
    if (const auto bytes = decodificar_base64(resposta.corpo)) {
        const std::string_view texto(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        valor = ler_json_de_resposta(texto).value_or(nullptr);
    }
    // Any status under 400, 3xx included, counts as success.
    if (resposta.status < 400) return valor;
    return mensagem_do_painel(valor).value_or("O painel recusou o pedido.");
}

}  // namespace quintara
