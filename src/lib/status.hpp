#pragma once
// The status and reminder-switch commands.

#include "lib/roteador.hpp"

namespace quintara {

// EstadoApp: vault folder, platform address in effect, whether a session is stored, version,
// professional, reminders switch and the password state "nao" / "aberto" / "trancado".
// Never fails.
Resposta estado(const Argumentos& argumentos);

// Stores the reminders switch `ligado`; answers null.
Resposta definir_avisos(const Argumentos& argumentos);

}  // namespace quintara
