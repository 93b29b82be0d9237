/*
 * Tests the password layer: making a new protection, the recovery code's form, the password length
 * rule, wrapping the data key, and checking or replacing the password in a vault folder. Headers
 * are assembled here from cifrar_chave_dados, derivar_chave and normalizar_codigo, so a test can
 * pick its own cheap Kdf and break single fields. sortear_bytes reads a process-wide source, and
 * only the golden test installs FonteFixa. Vault tests run in a PastaTemporaria, writing the
 * header with gravar_cabecalho and reading it back with ler_cabecalho.
 */
#include "apoio.hpp"
#include "cripto/fonte_fixa.hpp"

#include "comum/base64.hpp"
#include "comum/erro.hpp"
#include "cripto/aleatorio.hpp"
#include "cripto/arquivo_cifrado.hpp"
#include "cripto/codigo_recuperacao.hpp"
#include "cripto/senha.hpp"

#include <gtest/gtest.h>

#include <argon2.h>

#include <regex>

namespace quintara {
namespace {

using teste::erro_de;

const Kdf KDF_RAPIDO{64, 1, 1};  // keeps the tests quick; the file's kdf is honoured whatever it says

// A key filled from whatever random source is current.
Chave chave_sorteada() {
    Chave chave;
    sortear_bytes({chave.data(), chave.size()});
    return chave;
}

// Byte-by-byte comparison over the first key's size.
bool mesma_chave(const Chave& a, const Chave& b) {
    return std::equal(a.data(), a.data() + a.size(), b.data());
}

// A base64 salt of tamanho random bytes, the form the header stores; it is 16 bytes unless a test
// asks for a shorter one.
std::string sal_sorteado(std::size_t tamanho = 16) {
    std::vector<std::uint8_t> sal(tamanho);
    sortear_bytes(sal);
    return codificar_base64(sal);
}

// The decode is dereferenced unchecked, so sal must be valid base64; every caller here passes a
// salt made by sal_sorteado, either directly or as read back from a header built by cabecalho_de.
Chave derivar(std::string_view segredo, const std::string& sal, const Kdf& kdf) {
    return derivar_chave(segredo, *decodificar_base64(sal), kdf);
}

// A password file built step by step from the public pieces, with any parameters.
Cabecalho cabecalho_de(const Chave& dados, std::string_view senha, std::string_view codigo, const Kdf& kdf) {
    // Fields go versao, kdf, password salt, its wrapped key, recovery salt, its wrapped key; the
    // wrapped keys start empty because each one is made from its own salt just below.
    Cabecalho cabecalho{1, kdf, sal_sorteado(), "", sal_sorteado(), ""};
    cabecalho.chave_pela_senha = cifrar_chave_dados(derivar(senha, cabecalho.sal_senha, kdf), dados);
    // The code is normalised before derivation, so any spacing or case of the same code unwraps
    // the same key.
    cabecalho.chave_pela_recuperacao =
        cifrar_chave_dados(derivar(normalizar_codigo(codigo), cabecalho.sal_recuperacao, kdf), dados);
    return cabecalho;
}

// Follows the recovery path with the file's own kdf and salt, and returns no value instead of
// throwing when the code is wrong.
std::optional<Chave> abrir_com_codigo(const std::filesystem::path& cofre, std::string_view codigo) {
    const Cabecalho cabecalho = ler_cabecalho(cofre);
    return decifrar_chave_dados(derivar(normalizar_codigo(codigo), cabecalho.sal_recuperacao, cabecalho.kdf),
                                cabecalho.chave_pela_recuperacao);
}

// The expected bytes were computed apart from this code, with python3-nacl and python3-argon2,
// from the same byte stream 0, 1, 2, …: data key, code bytes, password salt, recovery salt,
// then the two wrapping nonces.
TEST(Senha, NewProtectionGoldenBytes) {
    // Restarts the byte stream at 0 for this test; the source is removed again when the test ends.
    teste::FonteFixa fonte;
    const NovaProtecao protecao = nova_protecao("senha correta e longa");
    EXPECT_EQ(protecao.codigo, "ABCD-EFGH-JKLM-NPQR-STUV-WXYZ");
    // The data key is drawn first, so its bytes are simply 0, 1, 2, and so on.
    for (std::size_t i = 0; i < TAMANHO_CHAVE; ++i) EXPECT_EQ(protecao.chave_dados.data()[i], i);
    // Checks the exact serialisation: two-space indent, this key order, the default kdf of 65536
    // KiB, 3 passes and 1 lane, and no newline after the closing brace.
    EXPECT_EQ(serializar_cabecalho(protecao.cabecalho),
              "{\n"
              "  \"versao\": 1,\n"
              "  \"kdf\": {\n"
              "    \"m_kib\": 65536,\n"
              "    \"t\": 3,\n"
              "    \"p\": 1\n"
              "  },\n"
              "  \"sal_senha\": \"ODk6Ozw9Pj9AQUJDREVGRw==\",\n"
              "  \"chave_pela_senha\": "
              "\"UU5DT0ZSRTFYWVpbXF1eX2BhYmNkZWZnaGlqa2xtbm8HejWKdHUSZB40U2zR6TiHEdTgDCuM2wvYJe3hlI/"
              "UBaqTV8tRd+vJm3vkF3VATh0=\",\n"
              "  \"sal_recuperacao\": \"SElKS0xNTk9QUVJTVFVWVw==\",\n"
              "  \"chave_pela_recuperacao\": "
              "\"UU5DT0ZSRTFwcXJzdHV2d3h5ent8fX5/gIGCg4SFhoexyOan9GJBboqsJ6GeTFDYSSrINdcdycDKtlyyegZPyrpdsmtF4t0Qty8Ko9w1hrw="
              "\"\n"
              "}");
}

TEST(Senha, RecoveryCodeFormAndNormalisation) {
    const std::regex forma("^([A-HJ-NP-Z2-9]{4}-){5}[A-HJ-NP-Z2-9]{4}$");
    std::array<std::uint8_t, TAMANHO_CODIGO> bytes;
    // 64 codes built from random bytes must all match the form.
    for (int i = 0; i < 64; ++i) {
        sortear_bytes(bytes);
        const std::string codigo = montar_codigo(bytes);
        EXPECT_TRUE(std::regex_match(codigo, forma)) << codigo;
    }
    for (std::size_t b = 0; b < 256; ++b) {  // every byte value lands on the alphabet's (b AND 31)
        // All bytes are equal, so the first character depends on b alone; for b = 33, 33 % 32 = 1
        // picks the alphabet's second symbol.
        bytes.fill(static_cast<std::uint8_t>(b));
        EXPECT_EQ(montar_codigo(bytes)[0], ALFABETO_CODIGO[b % 32]);
    }
    // Normalising uppercases ASCII letters and removes hyphens, spaces, tabs and every non-ASCII
    // character, so '---' becomes empty.
    const std::pair<std::string, std::string> casos[] = {
        {"ABCD-EFGH-JKLM-NPQR-STUV-WXYZ", "ABCDEFGHJKLMNPQRSTUVWXYZ"},
        {"abcd-efgh-jklm-npqr-stuv-wxyz", "ABCDEFGHJKLMNPQRSTUVWXYZ"},
        {" abcd efgh\tjklm npqr stuv wxyz ", "ABCDEFGHJKLMNPQRSTUVWXYZ"},
        {"ABCDEFGHJKLMNPQRSTUVWXYZ", "ABCDEFGHJKLMNPQRSTUVWXYZ"},
        {"ção-O0I1-ñ9", "OO0I19"},  // no look-alike mapping; accented letters dropped
        {"---", ""},
    };
    for (const auto& [digitado, normal] : casos) EXPECT_EQ(normalizar_codigo(digitado), normal) << digitado;
}

TEST(Senha, PasswordRuleCountsScalarValues) {
    // The rule counts Unicode scalar values: nine digits fail, a tenth space makes it pass, ten
    // spaces pass, and four-byte characters count once each.
    const std::pair<std::string, bool> casos[] = {
        {"123456789", false},
        {"123456789 ", true},
        {"áéíóúâêôãõ", true},                                              // 10 characters, 20 bytes
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80", false},  // 5, 10 UTF-16 units
        {"          ", true},
        {"", false},
    };
    for (const auto& [senha, aceita] : casos) {
        // erro_de yields "(sem erro)" when validar_senha returns normally.
        EXPECT_EQ(erro_de([&] { validar_senha(senha); }),
                  aceita ? "(sem erro)" : "A senha precisa ter pelo menos 10 caracteres.")
            << senha;
    }
}

TEST(Senha, WrappedKeyOpensOnlyUnderItsKey) {
    const Chave derivada = chave_sorteada(), dados = chave_sorteada();
    const std::string embrulhada = cifrar_chave_dados(derivada, dados);
    // 108 base64 characters ending in a single '=' mean 80 bytes before encoding: 26 full groups
    // of three bytes plus a last group of two.
    EXPECT_EQ(embrulhada.size(), 108u);
    EXPECT_TRUE(embrulhada.ends_with("=") && !embrulhada.ends_with("=="));
    const auto aberta = decifrar_chave_dados(derivada, embrulhada);
    ASSERT_TRUE(aberta);
    EXPECT_TRUE(mesma_chave(*aberta, dados));

    // A wrong key, text that is not base64, and a copy cut to 104 characters (the last
    // four-character group gone) all give no key rather than an exception.
    EXPECT_FALSE(decifrar_chave_dados(chave_sorteada(), embrulhada));
    EXPECT_FALSE(decifrar_chave_dados(derivada, "não é base64"));
    EXPECT_FALSE(decifrar_chave_dados(derivada, embrulhada.substr(0, 104)));
    const std::string curta = cifrar_conteudo(derivada, std::string(31, 'k'));
    EXPECT_FALSE(decifrar_chave_dados(derivada, codificar_base64({reinterpret_cast<const std::uint8_t*>(curta.data()),
                                                                   curta.size()})))
        << "31 bytes inside are no data key";
}

TEST(Senha, CheckingAndReplacingThePassword) {
    teste::PastaTemporaria cofre;
    const Chave dados = chave_sorteada();
    const std::string codigo = "ABCD-EFGH-JKLM-NPQR-STUV-WXYZ";
    gravar_cabecalho(cofre.caminho(), cabecalho_de(dados, "senha antiga 123", codigo, KDF_RAPIDO));
    const std::string arquivo = cofre.caminho() / ".cofre-trancado.json";
    // Inserts an unknown field right after the opening brace; reading must tolerate it, and the
    // rewrite after a change drops it.
    teste::escrever_arquivo(arquivo, teste::ler_arquivo(arquivo).insert(1, "\n  \"nota\": \"x\","));

    EXPECT_TRUE(mesma_chave(conferir_senha(cofre.caminho(), "senha antiga 123"), dados));
    // A password one character short fails the same way as a wrong one.
    EXPECT_EQ(erro_de([&] { conferir_senha(cofre.caminho(), "senha antiga 12"); }), "Senha incorreta.");
    // A password under 10 characters gets the wrong-password sentence here, because the length
    // rule is applied when a new password is set.
    EXPECT_EQ(erro_de([&] { conferir_senha(cofre.caminho(), "curta"); }), "Senha incorreta.");

    const std::string antes = teste::ler_arquivo(arquivo);
    EXPECT_EQ(erro_de([&] { definir_nova_senha(cofre.caminho(), dados, "123456789"); }),
              "A senha precisa ter pelo menos 10 caracteres.");
    EXPECT_EQ(teste::ler_arquivo(arquivo), antes) << "a refused password changes nothing";

    // velho keeps the header from before the change, so each field can be compared afterwards.
    const Cabecalho velho = ler_cabecalho(cofre.caminho());
    definir_nova_senha(cofre.caminho(), dados, "senha nova 4567");
    const Cabecalho novo = ler_cabecalho(cofre.caminho());
    EXPECT_EQ(erro_de([&] { conferir_senha(cofre.caminho(), "senha antiga 123"); }), "Senha incorreta.");
    EXPECT_TRUE(mesma_chave(conferir_senha(cofre.caminho(), "senha nova 4567"), dados));
    const auto pelo_codigo = abrir_com_codigo(cofre.caminho(), "abcd efgh jklm npqr stuv wxyz");
    ASSERT_TRUE(pelo_codigo) << "the recovery code still opens";
    EXPECT_TRUE(mesma_chave(*pelo_codigo, dados));
    // Only the password salt and its wrapped key change; kdf and both recovery fields are carried
    // over unchanged.
    EXPECT_NE(novo.sal_senha, velho.sal_senha);
    EXPECT_NE(novo.chave_pela_senha, velho.chave_pela_senha);
    EXPECT_EQ(novo.kdf, velho.kdf);
    EXPECT_EQ(novo.sal_recuperacao, velho.sal_recuperacao);
    EXPECT_EQ(novo.chave_pela_recuperacao, velho.chave_pela_recuperacao);
    EXPECT_EQ(teste::ler_arquivo(arquivo).find("nota"), std::string::npos);

    // Repeating a password still draws a fresh salt, so the header changes on every call.
    definir_nova_senha(cofre.caminho(), dados, "senha nova 4567");  // the same password again
    EXPECT_NE(ler_cabecalho(cofre.caminho()).sal_senha, novo.sal_senha);
    EXPECT_TRUE(mesma_chave(conferir_senha(cofre.caminho(), "senha nova 4567"), dados));
}

// Parameters other than the default, more than one lane among them, are read from the file and
// used for every derivation, before and after a change of password.
TEST(Senha, TheFilesParametersAreHonoured) {
    teste::PastaTemporaria cofre;
    const Chave dados = chave_sorteada();
    // 32768 KiB, 2 passes and 2 lanes match none of the defaults, so deriving with the defaults
    // would fail to unwrap.
    const Kdf kdf{32768, 2, 2};
    gravar_cabecalho(cofre.caminho(), cabecalho_de(dados, "senha de teste 1", "AAAA-BBBB-CCCC-DDDD-EEEE-FFFF", kdf));
    EXPECT_TRUE(mesma_chave(conferir_senha(cofre.caminho(), "senha de teste 1"), dados));
    definir_nova_senha(cofre.caminho(), dados, "senha de teste 2");
    // definir_nova_senha keeps the file's kdf instead of writing the default.
    EXPECT_EQ(ler_cabecalho(cofre.caminho()).kdf, kdf);
    EXPECT_TRUE(mesma_chave(conferir_senha(cofre.caminho(), "senha de teste 2"), dados));
    // A code typed without hyphens normalises to the same text as the hyphenated code used at
    // creation.
    const auto pelo_codigo = abrir_com_codigo(cofre.caminho(), "AAAABBBBCCCCDDDDEEEEFFFF");
    ASSERT_TRUE(pelo_codigo);
    EXPECT_TRUE(mesma_chave(*pelo_codigo, dados));
}

TEST(Senha, FailuresBeforeAnyWrappedKeyIsTried) {
    teste::PastaTemporaria cofre;
    const Chave dados = chave_sorteada();
    // Writes a fresh header over the same folder, lets mudar break one field, and returns the
    // sentence conferir_senha throws for the right password.
    auto gravar_com = [&](auto&& mudar) {
        // Only the password side is opened in this test, so the recovery code need not have the
        // usual form.
        Cabecalho cabecalho = cabecalho_de(dados, "senha de teste 1", "AAAA", KDF_RAPIDO);
        mudar(cabecalho);
        gravar_cabecalho(cofre.caminho(), cabecalho);
        return erro_de([&] { conferir_senha(cofre.caminho(), "senha de teste 1"); });
    };
    // Before the first write the folder has no header.
    EXPECT_EQ(erro_de([&] { conferir_senha(cofre.caminho(), "x"); }), "Arquivo da senha do cofre não encontrado.");
    // A parameter error in the file reaches the caller as the library's own message.
    EXPECT_EQ(gravar_com([](Cabecalho& c) { c.kdf.t = 0; }), argon2_error_message(ARGON2_TIME_TOO_SMALL));
    // A 6-byte salt is below the 8 bytes that the derivation tests show to be enough.
    EXPECT_EQ(gravar_com([](Cabecalho& c) { c.sal_senha = sal_sorteado(6); }),
              argon2_error_message(ARGON2_SALT_TOO_SHORT));
    // 22 characters is not a multiple of four, so the decoder refuses it.
    EXPECT_EQ(gravar_com([](Cabecalho& c) { c.sal_senha = "AAECAwQFBgcICQoLDA0ODw"; }),
              "Sal em base64 inválido no arquivo da senha do cofre.");
    // Two characters damaged into "ÿ" (two bytes, 0xC3 0xBF): still UTF-8, no longer base64.
    EXPECT_EQ(gravar_com([](Cabecalho& c) { c.sal_senha.replace(8, 2, "\xC3\xBF"); }),
              "Sal em base64 inválido no arquivo da senha do cofre.");
    // This blob is wrapped under the recovery-derived key, so the key derived from the password
    // cannot open it.
    EXPECT_EQ(gravar_com([](Cabecalho& c) { c.chave_pela_senha = c.chave_pela_recuperacao; }), "Senha incorreta.");
    EXPECT_EQ(gravar_com([](Cabecalho&) {}), "(sem erro)");
    // conferir_senha does not reject an unexpected versao.
    EXPECT_EQ(gravar_com([](Cabecalho& c) { c.versao = 7; }), "(sem erro)");
}

}  // namespace
}  // namespace quintara
