/*
 * Tests the PKCE helpers. The challenge derived from a verifier must match a known vector, and
 * random values must have the unpadded base64url length for their byte count and be distinct.
 */
#include "conta/pkce.hpp"

#include <gtest/gtest.h>

#include <set>

namespace quintara {
namespace {

TEST(Pkce, ChallengeMatchesTheRfc7636Vector) {
    // RFC 7636, Appendix B.
    EXPECT_EQ(desafio_do_verificador("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(Pkce, RandomValuesHaveTheirLengthAndTheUrlSafeAlphabet) {
    std::set<std::string> vistos;
    for (int i = 0; i < 50; ++i) {
        // Unpadded base64url gives ceil(bytes*4/3) characters: 32 bytes give 43, and 24 bytes give
        // exactly 32.
        for (const auto& [bytes, tamanho] : {std::pair{32u, 43u}, std::pair{24u, 32u}}) {
            const std::string valor = gerar_aleatorio_base64(bytes);
            EXPECT_EQ(valor.size(), tamanho);
            EXPECT_EQ(valor.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
                      std::string::npos)
                << valor;
            // Fails if any of the 100 values drawn repeats.
            EXPECT_TRUE(vistos.insert(valor).second);
        }
    }
    // A challenge is 43 characters, the base64url length of a 32-byte digest.
    EXPECT_EQ(desafio_do_verificador(gerar_aleatorio_base64(32)).size(), 43u);
}

}  // namespace
}  // namespace quintara
