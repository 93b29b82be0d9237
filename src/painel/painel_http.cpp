#include "painel/painel_http.hpp"

#include "cofre/config.hpp"
#include "conta/servidor.hpp"
#include "conta/sessao.hpp"
#include "painel/repasse.hpp"

namespace quintara {

Resposta painel_http(const Argumentos& argumentos) {
    const Pedido pedido = ler_pedido(argumentos.pedido("pedido"));
    // Settings, address and token are read afresh, so a sign-in or sign-out takes effect at once.
    const std::string servidor = resolver_servidor(ler_config());
    const std::optional<std::string> token = ler_token_sessao(servidor);
    auto resultado = enviar_ao_painel(servidor, pedido, token);
    if (auto* frase = std::get_if<std::string>(&resultado)) return Falha{std::move(*frase)};
    return serializar_resposta_painel(std::move(std::get<RespostaPainel>(resultado)));
}

}  // namespace quintara
