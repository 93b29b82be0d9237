#pragma once
// The work of the password commands, as each one's blocking task does it: protecting a vault,
// opening it with the password or with the recovery code, changing and removing the password.
// Each takes the commands' turn (VezDaSenha) for its whole run and wipes its copy of the data
// key on every way out. All are slow (Argon2id, whole-vault passes): run them on the blocking
// pool. Failures are thrown as Erro with the sentence for the user.

#include "cripto/chave_sessao.hpp"
#include "cripto/derivacao.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace quintara {

// The opening's conversion, after a key was loaded: seals every plain file, deletes what
// interrupted writes left behind, then gives patient folders neutral names, with `chave`.
void concluir_abertura(const std::filesystem::path& pasta_cofre, const Chave& chave);

// Protects a plain vault: the password rule, then "Este cofre já tem senha.", then the new key
// material and the password file (with `kdf` for both derivations; only tests pass anything but
// the default), the key loaded, the contents sealed and the folders made neutral. Answers the
// recovery code, shown once. From the password file on, the vault counts as protected whatever
// fails after.
std::string proteger_cofre(const std::filesystem::path& pasta_cofre, std::string_view senha,
                           const Kdf& kdf = KDF_PADRAO);

// Opens with the password: conferir_senha, the key loaded, then concluir_abertura.
void abrir_cofre_com_senha(const std::filesystem::path& pasta_cofre, std::string_view senha);

// Opens with the recovery code and puts `nova` in place of the forgotten password: "Código de
// recuperação incorreto." for a code that does not open the file; then the new password
// written, the key loaded and concluir_abertura.
void abrir_cofre_com_codigo(const std::filesystem::path& pasta_cofre, std::string_view codigo, std::string_view nova);

// Replaces the password; "Senha incorreta." comes before the rule on `nova`. The key store and
// the vault's files are not touched.
void trocar_senha_do_cofre(const std::filesystem::path& pasta_cofre, std::string_view atual, std::string_view nova);

// Takes the password off: conferir_senha, the key loaded, readable folder names, every file
// opened, the leftovers of interrupted writes deleted; then, under the vault's write lock, a
// last walk opens whatever was sealed since, the password file is deleted and the key store
// emptied. A removal that stops is finished by the next removal, or undone by the next opening.
void remover_senha_do_cofre(const std::filesystem::path& pasta_cofre, std::string_view senha);

}  // namespace quintara
