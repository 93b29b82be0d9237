#pragma once
// The password file ".cofre-trancado.json" in the vault folder: plain JSON holding the data key
// twice, wrapped under the password's key and under the recovery code's key, with the salts
// and the Argon2id parameters that derive them. Its presence makes the vault protected.

#include "cripto/derivacao.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quintara {

inline constexpr std::string_view ARQUIVO_DE_SENHA = ".cofre-trancado.json";

// The record of the password file, keys in this order.
struct Cabecalho {
    std::uint32_t versao = 1;           // read, never checked
    Kdf kdf;                            // for both derivations
    std::string sal_senha;              // base64 of the password salt
    std::string chave_pela_senha;       // base64 of the data key sealed under the password's key
    std::string sal_recuperacao;        // base64 of the recovery salt
    std::string chave_pela_recuperacao; // base64 of the data key sealed under the code's key
    bool operator==(const Cabecalho&) const = default;
};

// The record read afresh from the vault folder. Throws Erro "Arquivo da senha do cofre não
// encontrado." when the file cannot be read or is not UTF-8, and "Arquivo da senha do cofre
// danificado." when it is not the record (see interpretar_cabecalho).
Cabecalho ler_cabecalho(const std::filesystem::path& pasta_cofre);

// Writes the record atomically (temporary file, flush, rename, flush of the folder). Unknown
// keys the file held are not carried over. Throws Erro with the system's description.
void gravar_cabecalho(const std::filesystem::path& pasta_cofre, const Cabecalho& cabecalho);

// The file's bytes: two-space indent, the kdf keys indented by four, no final line break.
std::string serializar_cabecalho(const Cabecalho& cabecalho);

// The record in a text: one JSON object with the six keys (no key twice; other keys skipped
// whatever they hold), or the six values as an array in key order; `kdf` likewise an object or
// an array of three. Numbers are integers from 0 to 4294967295 written without a sign, texts
// are strings. nullopt for anything else.
std::optional<Cabecalho> interpretar_cabecalho(std::string_view texto);

}  // namespace quintara
