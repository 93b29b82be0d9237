#pragma once
// The password of a protected vault: wrapping the data key under derived keys, checking a
// password against the password file, replacing it, and the rule a new password must meet.
// Each derivation costs what the file's `kdf` says (64 MiB and three passes by default), so
// callers run these on the blocking pool.

#include "cripto/cabecalho.hpp"
#include "cripto/chave_sessao.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quintara {

// The data key sealed under `derivada` as an ArquivoCifrado, in base64 (108 characters).
// Throws Erro "Não consegui cifrar.".
std::string cifrar_chave_dados(const Chave& derivada, const Chave& dados);

// The data key inside a wrapped key, or nullopt when `derivada` does not open it: not base64,
// not the encrypted form, sealed under another key, or not 32 bytes inside. The opened bytes
// are wiped whatever the outcome.
std::optional<Chave> decifrar_chave_dados(const Chave& derivada, std::string_view embrulhada);

// The data key, when `senha` opens the vault's password file. Throws Erro with the password
// file's reading sentences, the salt's base64 failure, the derivation's text, or "Senha
// incorreta.".
Chave conferir_senha(const std::filesystem::path& pasta_cofre, std::string_view senha);

// The data key, when the recovery code `codigo` (as typed: normalizar_codigo applies) opens the
// recovery half of the password file. Throws Erro with the password file's reading sentences,
// the salt's base64 failure, the derivation's text, or "Código de recuperação incorreto.".
Chave conferir_codigo(const std::filesystem::path& pasta_cofre, std::string_view codigo);

// Throws Erro "A senha precisa ter pelo menos 10 caracteres." for fewer than ten Unicode
// scalar values; spaces count like any character.
void validar_senha(std::string_view senha);

// Rewrites the password half of the file (new salt, the data key wrapped under the new
// password's key) and keeps the rest: the parameters, the recovery half, the version. Throws
// Erro; a failure before the write leaves the file untouched.
void definir_nova_senha(const std::filesystem::path& pasta_cofre, const Chave& dados, std::string_view nova);

// What protecting a vault creates: the record of its first password file, the data key and
// the recovery code to show once.
struct NovaProtecao {
    Cabecalho cabecalho;
    Chave chave_dados;
    std::string codigo;
};

// Draws the data key, the code's bytes, the password salt and the recovery salt, in that order,
// and wraps the key under both derived keys with `kdf`, which the record keeps (KDF_PADRAO for
// every real vault; tests pass cheaper ones). Writes nothing. Throws Erro with the
// derivation's or the wrapping's text.
NovaProtecao nova_protecao(std::string_view senha, const Kdf& kdf = KDF_PADRAO);

}  // namespace quintara
