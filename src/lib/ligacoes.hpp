#pragma once
// The vault's ties to the platform: the professional in whose name platform data is asked for,
// a patient folder's link to a platform patient, and the platform's pages in the browser.

#include "lib/roteador.hpp"

namespace quintara {

// `id` (text or null): stores it unchanged as the settings' professional; null clears it.
// "Código inválido." for a text that is not a platform id.
Resposta definir_profissional(const Argumentos& argumentos);

// `pasta`, `pacienteId` (text or null): writes the id into the folder's record (null removes
// the link), giving the record a creation time when it has none. Refuses an id that another
// folder already holds, naming that folder. The record is read and rewritten under the vault's
// write lock, and a record that exists but cannot be read is never replaced.
Resposta ligar_paciente(const Argumentos& argumentos);

// `tela` ("novo_paciente" or "pacientes"): opens that platform page in the default browser.
Resposta abrir_painel(const Argumentos& argumentos);

}  // namespace quintara
