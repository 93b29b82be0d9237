#pragma once
// Whole-file writes that never leave a half-written target behind.

#include <filesystem>
#include <string_view>

namespace quintara {

// Replaces the file at `destino` with `conteudo`: writes "<name>.salvando" in the same folder,
// flushes it to disk, renames it over the target and flushes the folder, so that after a crash
// the target holds either the old bytes or the new ones. A failed write leaves the ".salvando"
// file in place; the next write of the same target reuses the name. Throws Erro with the
// system's description of the failure.
void gravar_atomico(const std::filesystem::path& destino, std::string_view conteudo);

// The temporary name that gravar_atomico writes through.
std::filesystem::path caminho_temporario(const std::filesystem::path& destino);

}  // namespace quintara
