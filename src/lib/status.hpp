#pragma once
// The status, disk-protection and reminder-switch commands.

#include "lib/roteador.hpp"

#include <functional>
#include <string>

namespace quintara {

// EstadoApp: vault folder, platform address in effect, whether a session is stored, version,
// professional, reminders switch and the password state "nao" / "aberto" / "trancado".
// Never fails.
Resposta estado(const Argumentos& argumentos);

// ProtecaoDisco: whether the system disk is encrypted, from the disk probe. Never fails.
Resposta protecao_disco(const Argumentos& argumentos);

// Replaces the disk probe's raw answer for the rest of the process. Only the program started for
// automated tests does this (they must see every state of the warning); an empty function puts
// the real probe back.
void substituir_sonda_do_disco(std::function<std::string()> sonda);

// The reply for the probe's raw answer ("1" encrypted, "0" or "" not, anything else unknown).
Json mapear_protecao_disco(std::string_view saida);

// Stores the reminders switch `ligado`; answers null.
Resposta definir_avisos(const Argumentos& argumentos);

}  // namespace quintara
