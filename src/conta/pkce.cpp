/*
 * Produces the random values and the S256 challenge of a sign-in attempt, both as URL-safe base64
 * without padding through libsodium.
 */
#include "conta/pkce.hpp"

#include "cripto/aleatorio.hpp"

#include <sodium.h>

#include <cstdint>
#include <span>
#include <vector>

namespace quintara {

namespace {

std::string base64_url(std::span<const std::uint8_t> bytes) {
    // The encoded length counts a terminating NUL, so the text is cut at the first NUL after
    // encoding.
    std::string texto(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
    sodium_bin2base64(texto.data(), texto.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    texto.resize(texto.find('\0'));
    return texto;
}

}  // namespace

std::string gerar_aleatorio_base64(std::size_t n) {
    iniciar_sodium();
    std::vector<std::uint8_t> bytes(n);
    sortear_bytes(bytes);
    return base64_url(bytes);
}

std::string desafio_do_verificador(std::string_view verificador) {
    iniciar_sodium();
    // A 32-byte digest always encodes to 43 characters.
    std::uint8_t resumo[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(resumo, reinterpret_cast<const unsigned char*>(verificador.data()), verificador.size());
    return base64_url(resumo);
}

}  // namespace quintara
