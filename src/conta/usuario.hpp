#pragma once
// The signed-in platform user.

#include "comum/json.hpp"
#include "conta/painel.hpp"

#include <optional>
#include <string>
#include <variant>

namespace quintara {

struct Usuario {
    std::string nome;
    std::string email;
    std::string clinica;
    std::string papel;
    std::optional<std::string> profissional_id;
    bool operator==(const Usuario&) const = default;
};

// The user read from a reply of GET "/eu": texts at "/login/nome", "/login/email",
// "/acesso/clinica_nome", "/acesso/papel" and "/acesso/profissional_id"; a missing value or one
// that is not text is empty (none for the id). Any JSON value is accepted.
Usuario ler_usuario(const Json& valor);

// GET "/eu" through `consultar_painel`; its failure unchanged.
std::variant<Usuario, ErroPainel> buscar_usuario_painel(const std::string& servidor);

// Compact object, keys nome, email, clinica, papel, profissional_id (null when none).
Json serializar_usuario(const Usuario& usuario);

}  // namespace quintara
