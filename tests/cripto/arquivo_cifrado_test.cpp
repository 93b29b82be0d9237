/*
 * Tests the encrypted file format: an 8-byte magic and a 24-byte nonce, then XChaCha20-Poly1305
 * ciphertext with its 16-byte tag and no associated data, for 48 bytes of overhead in all. The
 * tests check the raw cipher against a published vector and the exact layout under a fixed random
 * source. They also check recognition of the form by size and magic, the two distinct messages
 * when opening fails, and the length limit enforced on both sealing and opening.
 */
#include "apoio.hpp"
#include "cripto/fonte_fixa.hpp"
#include "cripto/hex.hpp"

#include "comum/erro.hpp"
#include "cripto/arquivo_cifrado.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace quintara {
namespace {

using teste::erro_de;

using teste::de_hex;
using teste::para_hex;

// Builds a key from the first TAMANHO_CHAVE bytes of the view. copy_n reads that many bytes, so
// the view must hold at least that many.
Chave chave_de(std::string_view bytes) {
    std::array<std::uint8_t, TAMANHO_CHAVE> k{};
    std::copy_n(bytes.begin(), k.size(), k.begin());
    return Chave(k);
}

Chave chave_repetida(char byte) {
    return chave_de(std::string(TAMANHO_CHAVE, byte));
}

// Same for a nonce, sized by Nonce.
Nonce nonce_de(std::string_view bytes) {
    Nonce n{};
    std::copy_n(bytes.begin(), n.size(), n.begin());
    return n;
}

// draft-irtf-cfrg-xchacha-03, appendix A.3.1.
TEST(XChaCha20Poly1305, PublishedTestVector) {
    const Chave chave = chave_de(de_hex("808182838485868788898a8b8c8d8e8f909192939495969798999a9b9c9d9e9f"));
    const Nonce nonce = nonce_de(de_hex("404142434445464748494a4b4c4d4e4f5051525354555657"));
    const std::string ad = de_hex("50515253c0c1c2c3c4c5c6c7");
    const std::string texto =
        "Ladies and Gentlemen of the class of '99: If I could offer you only one tip for the future, sunscreen "
        "would be it.";
    const std::string esperado =
        "bd6d179d3e83d43b9576579493c0e939572a1700252bfaccbed2902c21396cbb731c7f1b0b4aa6440bf3a82f4eda7e39ae64c6708c"
        "54c216cb96b72e1213b4522f8c9ba40db5d945b11b69b982c1bb9e3f3fac2bc369488f76b2383565d3fff921f9664c97637da976"
        "8812f615c68b13b52e"
        "c0875924c1c7987947deafd8780acf49";
    const std::string cifrado = cifrar_xchacha20poly1305(chave, nonce, ad, texto);
    EXPECT_EQ(para_hex(cifrado), esperado);
    EXPECT_EQ(decifrar_xchacha20poly1305(chave, nonce, ad, cifrado), texto);
    // Different associated data fails the tag check, so decryption gives nullopt instead of text.
    EXPECT_EQ(decifrar_xchacha20poly1305(chave, nonce, "outro", cifrado), std::nullopt);
}

TEST(ArquivoCifrado, LayoutIsMagicNonceCiphertextTag) {
    const Chave chave = chave_repetida('\x42');
    std::string selado;
    {
        // The fixed source is scoped so that it feeds only this one call's nonce.
        teste::FonteFixa fonte;  // nonce 00 01 … 17
        selado = cifrar_conteudo(chave, "conteúdo do prontuário");
    }
    const std::string texto = "conteúdo do prontuário";
    // 48 = 8 magic + 24 nonce + 16 tag.
    ASSERT_EQ(selado.size(), texto.size() + 48);
    EXPECT_EQ(selado.substr(0, 8), "QNCOFRE1");
    EXPECT_EQ(para_hex(selado.substr(8, 24)), "000102030405060708090a0b0c0d0e0f1011121314151617");
    const Nonce nonce = nonce_de(selado.substr(8, 24));
    // Everything after the 32-byte header is exactly the raw cipher output for that nonce.
    EXPECT_EQ(selado.substr(32), cifrar_xchacha20poly1305(chave, nonce, "", texto)) << "no associated data";
    EXPECT_EQ(decifrar_conteudo(chave, selado), texto);
}

TEST(ArquivoCifrado, EmptyPlaintextAndFreshNonces) {
    const Chave chave = chave_repetida('\x07');
    const std::string vazio = cifrar_conteudo(chave, "");
    // An empty plaintext still carries the full 48-byte overhead and opens to "".
    EXPECT_EQ(vazio.size(), 48u);
    EXPECT_EQ(decifrar_conteudo(chave, vazio), "");

    // Each call draws a fresh nonce, so two seals of the same text differ and both still open.
    const std::string a = cifrar_conteudo(chave, "mesmo texto"), b = cifrar_conteudo(chave, "mesmo texto");
    EXPECT_NE(a, b);
    EXPECT_NE(a.substr(8, 24), b.substr(8, 24));
    EXPECT_EQ(decifrar_conteudo(chave, a), "mesmo texto");
    EXPECT_EQ(decifrar_conteudo(chave, b), "mesmo texto");
}

TEST(ArquivoCifrado, RecognitionAndItsEdges) {
    const std::string magica = "QNCOFRE1";
    // Recognition needs the exact, case-sensitive magic at offset 0 and at least 48 bytes, the
    // size of a sealed empty text. The bytes after the magic are not examined.
    const std::pair<std::string, bool> casos[] = {
        {"", false},
        {magica, false},
        {magica + std::string(39, 'x'), false},  // 47 bytes
        {magica + std::string(40, 'x'), true},   // 48 bytes
        {"QNCOFRE2" + std::string(40, 'x'), false},
        {"qncofre1" + std::string(40, 'x'), false},
        {std::string(48, 'x'), false},
        {" " + magica + std::string(40, 'x'), false},
    };
    for (const auto& [bytes, cifrado] : casos) EXPECT_EQ(tem_forma_cifrada(bytes), cifrado) << bytes.size();
}

TEST(ArquivoCifrado, OpeningFailuresTellNotEncryptedFromDamaged) {
    const Chave chave = chave_repetida('\x11');
    const std::string selado = cifrar_conteudo(chave, "prontuário");
    const std::string nao_cifrado = "Arquivo não está cifrado.", danificado = "Arquivo danificado ou de outro cofre.";
    auto abrir = [&](const std::string& bytes, const Chave& k) { return erro_de([&] { decifrar_conteudo(k, bytes); }); };

    EXPECT_EQ(abrir("QNCOFRE1" + std::string(39, '\0'), chave), nao_cifrado);  // 47 bytes with the magic
    EXPECT_EQ(abrir(std::string(48, '\0'), chave), nao_cifrado);             // 48 bytes without it
    EXPECT_EQ(abrir(selado, chave_repetida('\x12')), danificado);            // another vault's key
    EXPECT_EQ(abrir("QNCOFRE1" + std::string(60, 'p'), chave), danificado);  // plain text that looks encrypted
    // A flipped bit inside the magic makes the file stop looking encrypted. Anywhere in the nonce,
    // ciphertext or tag, authentication fails instead, so the message is the damaged one.
    for (std::size_t i = 0; i < selado.size(); ++i) {
        std::string alterado = selado;
        alterado[i] = static_cast<char>(alterado[i] ^ 0x01);
        EXPECT_EQ(abrir(alterado, chave), i < 8 ? nao_cifrado : danificado) << "byte " << i;
    }
    // "prontuário" is 11 bytes, so the seal is 59 bytes. Dropping one leaves 58, which is still
    // recognized, but the tag no longer matches.
    EXPECT_EQ(abrir(selado.substr(0, selado.size() - 1), chave), danificado);
}

TEST(ArquivoCifrado, SizeLimitOfTheCipher) {
    const Chave chave = chave_repetida('\x01');
    // Views of the limit's length over a small buffer: the length is checked before any byte
    // past the header is looked at.
    std::string cabeca = "QNCOFRE1" + std::string(40, '\0');
    // A plaintext of LIMITE_TEXTO bytes is refused when sealing. A stored file of LIMITE_TEXTO +
    // 48 bytes, the seal of that plaintext, is refused as damaged.
    const std::string_view enorme(cabeca.data(), ArquivoCifrado::LIMITE_TEXTO);
    EXPECT_EQ(erro_de([&] { cifrar_conteudo(chave, enorme); }), "Não consegui cifrar.");
    const std::string_view guardado(cabeca.data(), ArquivoCifrado::LIMITE_TEXTO + 48);
    EXPECT_EQ(erro_de([&] { decifrar_conteudo(chave, guardado); }), "Arquivo danificado ou de outro cofre.");
}

}  // namespace
}  // namespace quintara
