#pragma once
// Closing the windows of documents that were renamed, deleted or moved away. A document window
// is labelled by its path, so it cannot follow its file; left open, its next save would land at
// a path that no longer holds the document.

#include <filesystem>
#include <string_view>

namespace quintara {

// Has the window opened for the path text `caminho`, when one is open, write what was typed in
// it, and returns once it has (or a short time has passed): a rename or deletion then takes the
// last words along. A worker thread's call, since the save itself runs on the main thread.
// Never fails.
void salvar_janela_do_documento(std::string_view caminho);

// Asks the window opened for the path text `caminho` to close, when one is open. A window that
// is not open, or does not close, is not an error: never fails.
void fechar_janela_do_documento(std::string_view caminho);

// Before the folder `pasta`, named `relativo` in the vault, moves: asks the window of every file
// below it to close, each writing what was typed in it first, and waits for them (at most
// PRAZO_PARA_FECHAR), so the last words move with the folder. A worker thread's call, since the
// saves run on the main thread. Never fails.
void fechar_janelas_da_pasta_e_esperar(const std::filesystem::path& pasta, std::string_view relativo);

// After a folder moved from the vault-relative `relativo_antigo` to `pasta_nova`: asks the window
// of every file now below `pasta_nova` that is still open (one too slow to close before the
// move) to close without its save, found by the file's old path. Never fails.
void fechar_janelas_da_pasta_movida(const std::filesystem::path& pasta_nova, std::string_view relativo_antigo);

}  // namespace quintara
