#pragma once
// The encrypted form of a vault file, `ArquivoCifrado`:
//
//   offset 0     8 bytes   "QNCOFRE1"
//   offset 8     24 bytes  nonce, fresh from the secure random source for each sealing
//   offset 32    n bytes   XChaCha20-Poly1305 (IETF) ciphertext of the n-byte plaintext
//   offset 32+n  16 bytes  Poly1305 tag; no associated data
//
// There is no length or version field: the ciphertext runs to 16 bytes before the end.

#include "cripto/chave_sessao.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quintara {

struct ArquivoCifrado {
    static constexpr std::string_view MAGICA = "QNCOFRE1";
    static constexpr std::size_t TAMANHO_NONCE = 24;
    static constexpr std::size_t TAMANHO_TAG = 16;
    static constexpr std::size_t TAMANHO_MINIMO = 48;  // magic + nonce + tag: an empty plaintext
    // The cipher's 32-bit block counter bounds one message to 2^38 - 64 bytes.
    static constexpr std::uint64_t LIMITE_TEXTO = (std::uint64_t{1} << 38) - 64;
};

using Nonce = std::array<std::uint8_t, ArquivoCifrado::TAMANHO_NONCE>;

// The recognition rule that every reader applies: at least 48 bytes beginning with the magic.
// Shorter input, or input that begins otherwise, is plain.
bool tem_forma_cifrada(std::string_view bytes);

// Seals `texto` under `chave` with a fresh nonce: exactly texto.size() + 48 bytes. Throws Erro
// "Não consegui cifrar." for a plaintext of 2^38 - 64 bytes or more.
std::string cifrar_conteudo(const Chave& chave, std::string_view texto);

// Opens an ArquivoCifrado: the plaintext, exactly 48 bytes shorter. Throws Erro "Arquivo não
// está cifrado." when the input does not have the form, and "Arquivo danificado ou de outro
// cofre." when the tag does not match (a wrong key or any changed byte). Nothing is decrypted
// before the tag is checked.
std::string decifrar_conteudo(const Chave& chave, std::string_view guardado);

// The AEAD underneath, with an explicit nonce and associated data: ciphertext followed by the
// tag, and its inverse (nullopt when the tag does not match). The vault's form always uses a
// random nonce and no associated data; these are the construction as published.
std::string cifrar_xchacha20poly1305(const Chave& chave, const Nonce& nonce, std::string_view dados_associados,
                                     std::string_view texto);
std::optional<std::string> decifrar_xchacha20poly1305(const Chave& chave, const Nonce& nonce,
                                                      std::string_view dados_associados, std::string_view cifrado);

// Overwrites the whole buffer of `bytes`, spare capacity included, then empties it. For
// plaintexts that hold key material.
void apagar_bytes(std::string& bytes);

}  // namespace quintara
