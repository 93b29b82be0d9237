#pragma once
// Whether a vault is protected: its password file exists.

#include <filesystem>
#include <string_view>

namespace quintara {

inline constexpr std::string_view ARQUIVO_DE_SENHA = ".cofre-trancado.json";

// True when the vault folder holds ".cofre-trancado.json" as a regular file (a folder of that
// name does not count). The file is not opened.
bool cofre_tem_senha(const std::filesystem::path& pasta_cofre);

}  // namespace quintara
