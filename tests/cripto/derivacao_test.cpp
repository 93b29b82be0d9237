/*
 * Checks the Argon2id routine against published answers and checks how derivar_chave refuses bad
 * parameters. The raw argon2id call takes a secret key and associated data; derivar_chave passes
 * neither. Both fill a 32-byte output from a Kdf of memory in KiB, passes and lanes. A failure
 * surfaces as the thrown sentence that erro_de returns, and for parameter errors that sentence is
 * the library's own argon2_error_message text.
 */
#include "apoio.hpp"
#include "cripto/hex.hpp"

#include "comum/erro.hpp"
#include "cripto/derivacao.hpp"

#include <gtest/gtest.h>

#include <argon2.h>

#include <vector>

namespace quintara {
namespace {

using teste::erro_de;

using teste::para_hex;

// A vector of n copies of one byte, the shape that every input of these test vectors takes.
std::vector<std::uint8_t> repetidos(std::size_t n, std::uint8_t byte) {
    return std::vector<std::uint8_t>(n, byte);
}

// Hex of the derived key's bytes, so it can be compared with the lowercase answers below.
std::string hex_da_chave(const Chave& chave) {
    return para_hex({reinterpret_cast<const char*>(chave.data()), chave.size()});
}

// RFC 9106, section 5.3: Argon2id with a secret key and associated data, four lanes.
TEST(Argon2id, Rfc9106TestVector) {
    std::array<std::uint8_t, 32> saida{};
    // Arguments go password, salt, secret, associated data: 32 bytes of 0x01, 16 of 0x02, 8 of
    // 0x03 and 12 of 0x04, with 32 KiB, 3 passes and 4 lanes.
    argon2id(repetidos(32, 0x01), repetidos(16, 0x02), repetidos(8, 0x03), repetidos(12, 0x04), Kdf{32, 3, 4}, saida);
    EXPECT_EQ(para_hex({reinterpret_cast<const char*>(saida.data()), saida.size()}),
              "0d640df58d78766c08c037a34a8b53c9d01ef0452d75b65eb52520e96b01e659");
}

// derivar_chave is the same function with neither secret key nor associated data; the values
// below are the reference implementation's own known answers, confirmed with python3-argon2.
TEST(Argon2id, DerivationWithoutSecretOrAssociatedData) {
    struct Caso {
        std::string segredo;
        std::string sal;
        Kdf kdf;
        std::string esperado;
    };
    const Caso casos[] = {
        {std::string(32, '\x01'), std::string(16, '\x02'), {32, 3, 4},
         "03aab965c12001c9d7d0d2de33192c0494b684bb148196d73c1df1acaf6d0c2e"},
        {"password", "somesalt", {65536, 2, 1}, "093a517b09e7ff154925f8ea3645fdfbe942c8f3ed907bdfc041cb6e4fda7f72"},
        {"password", "somesalt", {256, 2, 2}, "6d0037e0a588dfe0c03f59ea5f1d3af8bda6384b126b27c37b6f3aabda35baad"},
    };
    for (const Caso& caso : casos) {
        // derivar_chave takes the salt as bytes, so the text salt is copied byte for byte; a
        // failing case is labelled with its secret.
        const std::vector<std::uint8_t> sal(caso.sal.begin(), caso.sal.end());
        EXPECT_EQ(hex_da_chave(derivar_chave(caso.segredo, sal, caso.kdf)), caso.esperado) << caso.segredo;
    }
}

TEST(Argon2id, InputsAreCheckedInTheDocumentedOrder) {
    const auto sal_bom = repetidos(16, 1), sal_curto = repetidos(7, 1);
    struct Caso {
        Kdf kdf;
        std::vector<std::uint8_t> sal;
        int codigo;
    };
    // Several cases break more than one rule, and the expected message shows which check runs
    // first; in the lanes case, 2^24 lanes exceed the limit while 0xFFFFFFFF KiB still clears 8
    // KiB per lane (2^27 KiB), so only the lane check can fail.
    const Caso casos[] = {
        {{7, 1, 1}, sal_curto, ARGON2_MEMORY_TOO_LITTLE},  // memory before salt
        {{15, 1, 2}, sal_bom, ARGON2_MEMORY_TOO_LITTLE},   // below 8 per lane
        {{8, 0, 0}, sal_curto, ARGON2_TIME_TOO_SMALL},     // time before lanes and salt
        {{8, 1, 0}, sal_bom, ARGON2_LANES_TOO_FEW},
        {{0xFFFFFFFF, 1, 1u << 24}, sal_bom, ARGON2_LANES_TOO_MANY},
        {{8, 1, 1}, sal_curto, ARGON2_SALT_TOO_SHORT},
    };
    for (const Caso& caso : casos) {
        EXPECT_EQ(erro_de([&] { derivar_chave("senha", caso.sal, caso.kdf); }), argon2_error_message(caso.codigo))
            << caso.kdf.m_kib << "/" << caso.kdf.t << "/" << caso.kdf.p;
    }
    // 16 KiB over 2 lanes is exactly 8 KiB per lane, the smallest amount accepted.
    EXPECT_EQ(erro_de([&] { derivar_chave("senha", repetidos(8, 1), Kdf{16, 1, 2}); }), "(sem erro)")
        << "a salt of 8 bytes and 8 KiB per lane are enough";
}

TEST(Argon2id, MemoryBeyondThisComputerFailsWithoutStoppingTheProgram) {
    // 0xFFFFFFFF KiB is about 4 TiB; the failed allocation comes back as an Erro carrying this
    // sentence.
    EXPECT_EQ(erro_de([] { derivar_chave("senha", repetidos(16, 1), Kdf{0xFFFFFFFF, 1, 1}); }),
              "Memória insuficiente para derivar a chave.");
}

}  // namespace
}  // namespace quintara
