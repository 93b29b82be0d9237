#pragma once
// Everything the window host is given at start-up: the application's identity and the access
// lists of its windows.

#include "comum/identidade.hpp"
#include "lib/acesso.hpp"

namespace quintara {

// Built once; read-only afterwards.
struct ContextoAplicacao {
    const Identidade& identidade;
    ListasDeAcesso acesso;
};

ContextoAplicacao montar_contexto();

}  // namespace quintara
