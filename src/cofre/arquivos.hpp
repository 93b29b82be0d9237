#pragma once
// Every read and write of a patient file goes through here, so that a protected vault stays
// encrypted without each command knowing about encryption. Callers pass the vault folder and
// full paths they resolved themselves. Errors are thrown as Erro with a sentence for the user.

#include "cofre/senha_do_cofre.hpp"
#include "comum/arquivo.hpp"  // gravar_atomico
#include "cripto/chave_sessao.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace quintara {

// The file's plain bytes. The encrypted form is recognised by content alone and opened with
// the store's key (locked sentence without one; the decryption's sentence when it does not
// open); a plain file passes the open-vault gate and comes back unchanged. A missing or
// unreadable file gives the system's description before anything else is looked at.
std::string ler_arquivo_cofre(const std::filesystem::path& pasta_cofre, const std::filesystem::path& caminho);

// As ler_arquivo_cofre, for text: Erro "O documento não é um texto válido." when the bytes are
// not UTF-8. A byte-order mark stays part of the text.
std::string ler_texto_cofre(const std::filesystem::path& pasta_cofre, const std::filesystem::path& caminho);

// Writes the file atomically, sealed under the store's key when the vault has a password (the
// locked sentence, with nothing written, when no key is loaded). The password file is looked
// at and the file replaced under the vault's write lock (cofre/trava_de_escrita.hpp), so a
// removal of the password never overtakes it half-way.
void gravar_arquivo_cofre(const std::filesystem::path& pasta_cofre, const std::filesystem::path& caminho,
                          std::string_view bytes);

// The same two with a key of the caller's own instead of the store's: a whole-vault pass works
// with its copy, so that locking the vault in the middle cannot leave it half-done. Reading
// never asks whether the vault is open; writing seals under `chave` when the vault has a
// password and writes plain otherwise.
std::string ler_arquivo_cofre(const std::filesystem::path& pasta_cofre, const std::filesystem::path& caminho,
                              const Chave& chave);
void gravar_arquivo_cofre(const std::filesystem::path& pasta_cofre, const std::filesystem::path& caminho,
                          std::string_view bytes, const Chave& chave);

}  // namespace quintara
