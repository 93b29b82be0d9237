#pragma once
// The account commands: sign in through the system browser, the signed-in user, sign out. Each
// reads the settings once and acts on the session of the platform address in effect.

#include "comum/comando.hpp"

namespace quintara {

Resposta entrar(const Argumentos& argumentos);  // → Usuario
Resposta eu(const Argumentos& argumentos);      // → Usuario, or "sem_sessao"
Resposta sair(const Argumentos& argumentos);    // → null, always

}  // namespace quintara
