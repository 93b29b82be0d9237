#pragma once
// The core's authenticated calls to the platform: the account's HTTP client, the bearer header,
// the authenticated GET and its failure.

#include "comum/cliente_http.hpp"
#include "comum/json.hpp"

#include <optional>
#include <string>
#include <variant>

namespace quintara {

// The failure of an authenticated platform call: no session (no token stored, or the platform
// refused it), or a message for the user.
struct ErroPainel {
    std::optional<std::string> mensagem;  // nullopt: the no-session case

    static ErroPainel sem_sessao() { return {}; }
    bool operator==(const ErroPainel&) const = default;
};

// The error text of a command: "sem_sessao" for the no-session case, else the message.
std::string exigir_sessao(const ErroPainel& erro);

// The outcome of `consultar_painel`: the platform's JSON, or the failure.
struct ResultadoPainel {
    std::optional<Json> valor;
    ErroPainel erro;
};

// Sets the program's user agent on a client being configured (shared by every client that talks
// to the platform or the NFS-e API).
OpcoesHttp& aplicar_agente_usuario(OpcoesHttp& opcoes);

// A new client for one request: the total time-out of platform requests, the user agent and
// "accept: */*".
ClienteHttp criar_cliente_http();

// Adds "authorization: Bearer <token>" to a request. A token that is not a valid header value
// makes the request fail when it is sent.
PedidoHttp& adicionar_autorizacao(PedidoHttp& pedido, const std::string& token);

// The address a platform call for `caminho` goes to: `servidor` + "/api/v1" + `caminho`.
std::string url_do_painel(const std::string& servidor, const std::string& caminho);

// The request line `consultar_painel` writes for `caminho` in HTTP/1.1, as the platform's server
// reads it; nullopt when the request could not be sent at all.
std::optional<std::string> linha_de_pedido_do_painel(const std::string& servidor, const std::string& caminho);

// Authenticated GET of `url_do_painel(servidor, caminho)`, with the token stored for `servidor`:
// no token sends nothing (no session); no reply is "Sem conexão com o painel. Os documentos
// continuam abrindo normalmente."; a 401 deletes the token (no session); 2xx gives the body as
// JSON (null when it is not JSON); any other status gives the reply's text "mensagem", else
// "O painel recusou o pedido.".
ResultadoPainel consultar_painel(const std::string& servidor, const std::string& caminho);

// The same GET, with a 2xx body handed over as the text received ("" when it did not come whole),
// for a reader that must see what the JSON value no longer shows: a key written twice.
std::variant<std::string, ErroPainel> consultar_painel_em_texto(const std::string& servidor,
                                                                const std::string& caminho);

// The body as JSON; null when it did not come whole or is not JSON.
Json corpo_como_json(const RespostaRemota& resposta);

// The text member "mensagem" of a JSON object, even when empty; nullopt otherwise.
std::optional<std::string> mensagem_do_painel(const Json& valor);

}  // namespace quintara
