#pragma once
// How the NFS-e commands talk to the platform: JSON over the panel relay, with its address,
// session, identity, path rules and time-out.

#include "comum/json.hpp"

#include <optional>
#include <string>
#include <variant>

namespace quintara {

// Sends `metodo` `caminho` (with its "/api/v1/" prefix) through `enviar_ao_painel` to the platform
// address in effect, with the stored session token when there is one. A given `corpo` goes as
// compact JSON with its object keys in ascending order and the type "application/json"; without
// one, no type and no body. A status below 400 gives the reply as JSON (null when it is empty or
// not JSON); 400 and above give the reply's text "mensagem" unchanged (even when empty), else
// "O painel recusou o pedido."; a failure of the relay gives its own sentence. The stored token is
// never touched. Blocks the calling task until the reply is read.
std::variant<Json, std::string> chamar_painel_json(const std::string& metodo, const std::string& caminho,
                                                   const std::optional<Json>& corpo);

}  // namespace quintara
