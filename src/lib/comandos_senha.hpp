#pragma once
// The password commands of the router: protecting the vault, opening it with the password or
// the recovery code, changing and removing the password, and locking it.

#include "lib/roteador.hpp"

namespace quintara {

// `senha` → the recovery code (shown once).
Resposta proteger_com_senha(const Argumentos& argumentos);

// `senha` → null.
Resposta abrir_cofre(const Argumentos& argumentos);

// `codigo`, `novaSenha` → null. The rule on the new password comes before anything else.
Resposta abrir_com_codigo(const Argumentos& argumentos);

// `atual`, `nova` → null.
Resposta trocar_senha(const Argumentos& argumentos);

// `senha` → null. The document windows are closed (and have saved) first, whatever the outcome.
Resposta remover_senha(const Argumentos& argumentos);

// Closes the document windows, each saving its text first (waiting a bounded time), then empties
// the key store; always null.
Resposta trancar_agora(const Argumentos& argumentos);

}  // namespace quintara
