#pragma once
// The relay of the panel window's requests to the platform: which paths and methods a page may
// reach, the session and identity added to them, and the platform's reply handed back as it came.
// It is the boundary between a web page and the user's session, so every path trick and header
// injection is refused before anything is sent.

#include "comum/json.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace quintara {

// A request to relay, as the panel window wrote it.
struct Pedido {
    std::string metodo;                // any letter case
    std::string caminho;               // path with query, appended to the platform address
    std::optional<std::string> tipo;   // the body's content type
    std::optional<std::string> corpo;  // the body in standard base64
};

// The platform's reply: status, two headers and the body in standard base64.
struct RespostaPainel {
    std::uint16_t status = 0;
    std::optional<std::string> tipo;
    std::optional<std::string> disposicao;
    std::string corpo;
};

// Reads a `Pedido` from the command's already checked argument (missing `tipo`/`corpo` are null).
Pedido ler_pedido(const Json& valor);

// {status, tipo, disposicao, corpo}, in this order.
Json serializar_resposta_painel(RespostaPainel resposta);

// True when a page may reach `caminho`: its path (before "?" or "#") under "/api/v1/" but not
// "/api/v1/app/" in any letter case, or under "/api/auth/", with no "..", "//", "." segment,
// backslash or escaped "%" ("%25"), as written and in every reading a server may make of it
// (decoded again and again until it no longer changes, each reading with and without its ";"
// parameters; a path still changing after eight decodings is refused); no backslash, control
// character or space anywhere.
bool caminho_permitido(std::string_view caminho);

// The method in capitals when it is one a page may use, else nullopt.
std::optional<std::string> metodo_permitido(std::string_view metodo);

// Sends the request to `servidor` + `caminho` with the session token when one is given, only when
// libcurl reads that address with the platform's own scheme, host and port. The reply for every
// HTTP status, or the sentence of the check or transport failure that stopped it.
std::variant<RespostaPainel, std::string> enviar_ao_painel(const std::string& servidor, const Pedido& pedido,
                                                           const std::optional<std::string>& token);

}  // namespace quintara
