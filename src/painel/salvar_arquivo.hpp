#pragma once
// Saving a file the platform sent to the panel window: the user chooses where, the core writes it.

#include "comum/comando.hpp"

namespace quintara {

// `nome` (proposed name) and `corpo` (the bytes in strict base64): true once written, false when
// the user cancels; "Arquivo inválido." before any dialog when `corpo` is not base64.
Resposta painel_salvar_arquivo(const Argumentos& argumentos);

}  // namespace quintara
