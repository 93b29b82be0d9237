#pragma once
// The two passes over the contents of a whole vault: sealing every plain file under the vault's
// key when it is protected or opened, and opening every sealed file when its password is
// removed. Both walk listar_arquivos_cofre in batches, holding the vault's write lock from
// reading a batch's first file to replacing its last, flushing a batch's files side by side on
// the blocking pool before any of them is renamed (the order that keeps a crash safe is written
// beside the code), and work with the key they are given (the command's own copy), never the
// store's.

#include "cripto/chave_sessao.hpp"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace quintara {

// Seals every file that does not yet have the encrypted form, opening each sealing again and
// comparing it with what was read before anything is replaced. Returns how many it sealed.
// Stops at the first failure, the batches done so far staying sealed and the rest as they were:
// the system's text for a file that cannot be read or written; the opening's sentence; "Conferência
// falhou em <path>; nada foi perdido." when the opened sealing differs; "Arquivo da senha do
// cofre não encontrado." when the password file is gone, since a file sealed then could never
// be opened again.
std::uint64_t cifrar_arquivos_cofre(const std::filesystem::path& pasta_cofre, const Chave& chave);

// Opens every sealed file and writes it back plain. Stops at the first failure: the system's
// text, or "<the opening's sentence> (<path>)" for a file that does not open under `chave`.
void decifrar_arquivos_cofre(const std::filesystem::path& pasta_cofre, const Chave& chave);

// Sealing goes through this function; tests replace it to make a sealing that goes wrong, and
// nullptr puts cifrar_conteudo back.
using Selagem = std::string (*)(const Chave& chave, std::string_view texto);
void trocar_selagem(Selagem selagem);

}  // namespace quintara
