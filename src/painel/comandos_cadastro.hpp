#pragma once
// The platform's patients and professionals, and one patient's registration record read and
// saved. Each command reads the settings once and acts on the session of the address in effect;
// a missing or refused session answers "sem_sessao".

#include "comum/comando.hpp"

namespace quintara {

Resposta pacientes_painel(const Argumentos& argumentos);       // → [PacientePainel]
Resposta profissionais_painel(const Argumentos& argumentos);   // → [ProfissionalPainel]
Resposta ficha_paciente(const Argumentos& argumentos);         // id → the platform's JSON
Resposta salvar_ficha_paciente(const Argumentos& argumentos);  // id, dados → the platform's JSON

}  // namespace quintara
