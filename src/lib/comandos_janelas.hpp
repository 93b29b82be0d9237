#pragma once
// The window commands: a document's own window, the one panel window, and whether a document's
// window is open.

#include "lib/roteador.hpp"

namespace quintara {

// `caminho`: true when the window of that path text (as given) is open. Never fails.
Resposta janela_aberta(const Argumentos& argumentos);

// `caminho`: opens the document's own window, or restores and focuses the open one; answers
// null. "Documento não encontrado." when the path is not an existing file of the vault.
Resposta abrir_janela(const Argumentos& argumentos);

// Opens the panel window, or restores and focuses the open one; answers null.
Resposta abrir_janela_painel(const Argumentos& argumentos);

}  // namespace quintara
