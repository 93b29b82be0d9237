#pragma once
// The vault's password state as every reader and writer of patient data sees it: plain (no
// password file), protected and locked (no key in the store), protected and open.

#include "cripto/cabecalho.hpp"  // ARQUIVO_DE_SENHA

#include <filesystem>
#include <string_view>

namespace quintara {

inline constexpr std::string_view FRASE_COFRE_TRANCADO = "O cofre está trancado. Digite a senha para abrir.";

// True when the vault folder holds ".cofre-trancado.json" as a regular file (a folder of that
// name does not count). The file is not opened, and nothing is cached: a password file created
// or deleted counts at once.
bool cofre_tem_senha(const std::filesystem::path& pasta_cofre);

// The gate of every command on patient data: throws Erro "O cofre está trancado. Digite a
// senha para abrir." in a protected vault whose key is not loaded.
void exigir_cofre_aberto(const std::filesystem::path& pasta_cofre);

}  // namespace quintara
