#pragma once
// Whose platform data is asked for: the professional in whose name patients and fill data come.

#include "cofre/config.hpp"
#include "conta/usuario.hpp"

#include <optional>
#include <string>

namespace quintara {

// A professional always gets their own id (none when the platform gave none), whatever the
// setting holds; every other role gets the `profissional` setting when set, else their own id.
// Makes no request; the caller checks the result with validar_codigo.
std::optional<std::string> escolher_profissional_painel(const Usuario& usuario, const Config& config);

}  // namespace quintara
