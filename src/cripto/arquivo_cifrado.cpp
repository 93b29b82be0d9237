/*
 * Seals and opens vault files with libsodium's XChaCha20-Poly1305 (IETF) in detached mode, laying
 * magic, nonce, ciphertext and tag out in one buffer. cifrar_conteudo and decifrar_conteudo build
 * and split that layout around the shared helpers selar_em and abrir, which the explicit-nonce
 * functions call directly with a caller's nonce and associated data. The static_asserts tie the
 * layout's constants to the library's sizes, so a mismatch stops the build.
 */
#include "cripto/arquivo_cifrado.hpp"

#include "comum/erro.hpp"
#include "cripto/aleatorio.hpp"

#include <sodium.h>

#include <algorithm>

namespace quintara {

namespace {

const unsigned char* bytes_de(std::string_view texto) {
    return reinterpret_cast<const unsigned char*>(texto.data());
}

unsigned char* bytes_de(std::string& texto) {
    return reinterpret_cast<unsigned char*>(texto.data());
}

static_assert(ArquivoCifrado::TAMANHO_NONCE == crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
static_assert(ArquivoCifrado::TAMANHO_TAG == crypto_aead_xchacha20poly1305_ietf_ABYTES);
static_assert(TAMANHO_CHAVE == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
static_assert(ArquivoCifrado::TAMANHO_MINIMO ==
              ArquivoCifrado::MAGICA.size() + ArquivoCifrado::TAMANHO_NONCE + ArquivoCifrado::TAMANHO_TAG);

// Offset 32, where the ciphertext starts: 8 bytes of magic plus 24 of nonce.
constexpr std::size_t INICIO_CIFRA = ArquivoCifrado::MAGICA.size() + ArquivoCifrado::TAMANHO_NONCE;

// Ciphertext and tag of `texto` written at `saida`, which has room for both.
void selar_em(unsigned char* saida, const Chave& chave, const Nonce& nonce, std::string_view dados_associados,
              std::string_view texto) {
    iniciar_sodium();
    // Detached mode writes the ciphertext at saida and the 16-byte tag right after it, at saida +
    // texto.size(); the tag-length output is null because the length is fixed.
    crypto_aead_xchacha20poly1305_ietf_encrypt_detached(
        saida, saida + texto.size(), nullptr, bytes_de(texto), texto.size(), bytes_de(dados_associados),
        dados_associados.size(), nullptr, nonce.data(), chave.data());
}

// Checks the tag, then decrypts into a new buffer; nullopt, with nothing decrypted, on mismatch.
std::optional<std::string> abrir(const Chave& chave, const Nonce& nonce, std::string_view dados_associados,
                                 std::string_view cifrado) {
    // Fewer than 16 bytes cannot hold a tag, and the check keeps the subtraction below from
    // wrapping.
    if (cifrado.size() < ArquivoCifrado::TAMANHO_TAG) return std::nullopt;
    const std::size_t tamanho = cifrado.size() - ArquivoCifrado::TAMANHO_TAG;
    // The same bound as sealing, so nothing larger than the sealing side accepts is attempted.
    if (tamanho >= ArquivoCifrado::LIMITE_TEXTO) return std::nullopt;
    iniciar_sodium();
    std::string texto(tamanho, '\0');
    if (crypto_aead_xchacha20poly1305_ietf_decrypt_detached(
            bytes_de(texto), nullptr, bytes_de(cifrado), tamanho, bytes_de(cifrado) + tamanho,
            bytes_de(dados_associados), dados_associados.size(), nonce.data(), chave.data()) != 0) {
        // The buffer is overwritten with zeros before it is discarded.
        apagar_bytes(texto);
        return std::nullopt;
    }
    return texto;
}

}  // namespace

bool tem_forma_cifrada(std::string_view bytes) {
    return bytes.size() >= ArquivoCifrado::TAMANHO_MINIMO && bytes.starts_with(ArquivoCifrado::MAGICA);
}

std::string cifrar_conteudo(const Chave& chave, std::string_view texto) {
    if (texto.size() >= ArquivoCifrado::LIMITE_TEXTO) throw Erro("Não consegui cifrar.");
    Nonce nonce;
    sortear_bytes(nonce);
    // Size n + 48: a 10-byte plaintext gives 58 bytes, ciphertext at offsets 32 to 41 and the tag
    // at 42 to 57.
    std::string guardado(texto.size() + ArquivoCifrado::TAMANHO_MINIMO, '\0');
    guardado.replace(0, ArquivoCifrado::MAGICA.size(), ArquivoCifrado::MAGICA);
    std::copy(nonce.begin(), nonce.end(), guardado.begin() + ArquivoCifrado::MAGICA.size());
    // No associated data is passed; the magic is not sealed, and a changed nonce makes the tag
    // check fail.
    selar_em(bytes_de(guardado) + INICIO_CIFRA, chave, nonce, {}, texto);
    return guardado;
}

std::string decifrar_conteudo(const Chave& chave, std::string_view guardado) {
    if (!tem_forma_cifrada(guardado)) throw Erro("Arquivo não está cifrado.");
    Nonce nonce;
    // tem_forma_cifrada has ensured at least 48 bytes, so the 24 nonce bytes at offset 8 are there
    // to copy.
    std::copy_n(guardado.begin() + ArquivoCifrado::MAGICA.size(), nonce.size(), nonce.begin());
    auto texto = abrir(chave, nonce, {}, guardado.substr(INICIO_CIFRA));
    if (!texto) throw Erro("Arquivo danificado ou de outro cofre.");
    return std::move(*texto);
}

std::string cifrar_xchacha20poly1305(const Chave& chave, const Nonce& nonce, std::string_view dados_associados,
                                     std::string_view texto) {
    if (texto.size() >= ArquivoCifrado::LIMITE_TEXTO) throw Erro("Não consegui cifrar.");
    std::string cifrado(texto.size() + ArquivoCifrado::TAMANHO_TAG, '\0');
    selar_em(bytes_de(cifrado), chave, nonce, dados_associados, texto);
    return cifrado;
}

std::optional<std::string> decifrar_xchacha20poly1305(const Chave& chave, const Nonce& nonce,
                                                      std::string_view dados_associados, std::string_view cifrado) {
    return abrir(chave, nonce, dados_associados, cifrado);
}

void apagar_bytes(std::string& bytes) {
    // Growing to capacity brings the spare bytes into size() so sodium_memzero covers them as
    // well.
    bytes.resize(bytes.capacity());
    sodium_memzero(bytes.data(), bytes.size());
    bytes.clear();
}

}  // namespace quintara
