/*
 * Tests the two halves of a stored A1 certificate: an exact private copy of the PKCS#12 file in
 * the application data folder, and its password in a credential store that credenciais_falsas
 * fakes here. Each test stores through guardar_certificado. It then inspects the copy, its mode
 * bits and the fake store's entries directly, and reads back through consultar_certificado,
 * verificar_certificado_para_emitir or esquecer_certificado. The fake store is keyed by `entrada`,
 * so a test can erase or overwrite the password to break one half. erro_de returns the thrown
 * message, or "(sem erro)" for a call that completed.
 */
#include "nfse/certificado_guardado.hpp"

#include "apoio.hpp"
#include "comum/arquivo.hpp"
#include "comum/identidade.hpp"
#include "nfse/certificados_de_teste.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace quintara {
namespace {

using teste::erro_de;

// Fixture on top of teste::ComAmbiente, whose `raiz` and `credenciais_falsas` give each test its
// own folder tree and store.
class CertificadoGuardado : public teste::ComAmbiente {
protected:
    // Resolves to raiz/config/<identificador>, as the first test checks; nothing creates it until
    // the first store.
    std::filesystem::path pasta = pasta_dados_aplicativo();
    std::filesystem::path copia = pasta / "nfse-certificado.pfx";
    // The service/account key under which guardar_certificado files the password; senha_guardada
    // and the tests that erase or overwrite it all go through this pair.
    std::pair<std::string, std::string> entrada{identidade().identificador + ".nfse", "certificado-a1"};

    static std::filesystem::path certificado(const std::string& nome) { return teste::certificados_de_teste() / nome; }
    // Returns nullopt when the pair is absent, so a test can tell a removed password from a stored
    // one.
    std::optional<std::string> senha_guardada() {
        const auto achada = credenciais_falsas.entradas.find(entrada);
        if (achada == credenciais_falsas.entradas.end()) return std::nullopt;
        return achada->second;
    }
    // Opens a fixture file with the shared test password; std::get throws if abrir_pfx returns
    // anything but a CertificadoA1.
    std::string validade_de(const std::string& pfx) {
        return std::get<CertificadoA1>(abrir_pfx(ler_arquivo_inteiro(certificado(pfx)), "segredo")).validade;
    }
};

TEST_F(CertificadoGuardado, StoringKeepsTheExactBytesPrivatelyAndThePasswordInTheStore) {
    EXPECT_EQ(pasta, raiz.caminho() / "config" / identidade().identificador);
    // Asserted, not expected, because the checks below depend on the folder not existing before
    // the first store.
    ASSERT_FALSE(std::filesystem::exists(pasta));  // created by the first store
    EXPECT_EQ(consultar_certificado(pasta), std::nullopt);

    const ResumoCertificado resumo = guardar_certificado(certificado("legado.pfx"), pasta, "segredo");
    EXPECT_EQ(resumo.titular, "EMPRESA TESTE LTDA");
    EXPECT_EQ(resumo.cnpj, "11222333000181");
    // Whole-file comparison: the stored copy must be the input bytes, not a re-encoding.
    EXPECT_TRUE(ler_arquivo_inteiro(copia) == ler_arquivo_inteiro(certificado("legado.pfx")));
    struct stat atributos {};
    ASSERT_EQ(::stat(copia.c_str(), &atributos), 0);
    // Only the permission bits are compared; 0600 means the owner may read and write and no one
    // else may do anything.
    EXPECT_EQ(atributos.st_mode & 0777, 0600u);
    // A successful store leaves nothing at the temporary path beside the copy.
    EXPECT_FALSE(std::filesystem::exists(caminho_temporario(copia)));
    EXPECT_EQ(senha_guardada(), "segredo");
    EXPECT_EQ(consultar_certificado(pasta), resumo);

    // A replacement: an earlier copy that others could read is replaced by a private one.
    std::filesystem::permissions(copia, std::filesystem::perms::others_read, std::filesystem::perm_options::add);
    // Storing over a copy that had gained others_read must still end with mode 0600.
    const ResumoCertificado outro = guardar_certificado(certificado("outra.pfx"), pasta, "segredo");
    EXPECT_EQ(outro.titular, "OUTRA EMPRESA LTDA");
    EXPECT_TRUE(ler_arquivo_inteiro(copia) == ler_arquivo_inteiro(certificado("outra.pfx")));
    ASSERT_EQ(::stat(copia.c_str(), &atributos), 0);
    EXPECT_EQ(atributos.st_mode & 0777, 0600u);
    EXPECT_EQ(consultar_certificado(pasta), outro);
}

// Each failing store must leave the earlier copy's bytes and its password as they were.
TEST_F(CertificadoGuardado, AFileThatDoesNotOpenLeavesTheStoredPairAsItWas) {
    guardar_certificado(certificado("moderno.pfx"), pasta, "segredo");
    const std::string antes = ler_arquivo_inteiro(copia);
    const std::filesystem::path falsa = raiz.caminho() / "falso.pfx";
    // Bytes that are not PKCS#12 at all must give the same sentence as a wrong password.
    teste::escrever_arquivo(falsa, "não é PKCS#12");
    const struct {
        std::filesystem::path arquivo;
        std::string senha;
        std::string frase;
    } casos[] = {
        {certificado("outra.pfx"), "errada", std::string(PFX_NAO_ABRIU)},
        {falsa, "segredo", std::string(PFX_NAO_ABRIU)},
        {certificado("so_certificados.pfx"), "segredo", std::string(PFX_SEM_CHAVE)},
        {certificado("chave_ec.pfx"), "segredo", std::string(PFX_CHAVE_NAO_RSA)},
    };
    // Both halves are rechecked after every case, so a case that altered either one fails at that
    // case.
    for (const auto& caso : casos) {
        EXPECT_EQ(erro_de([&] { guardar_certificado(caso.arquivo, pasta, caso.senha); }), caso.frase);
        EXPECT_TRUE(ler_arquivo_inteiro(copia) == antes);
        EXPECT_EQ(senha_guardada(), "segredo");
    }
    // For a missing file only the fact of an error is checked, not its wording.
    EXPECT_NE(erro_de([&] { guardar_certificado(raiz.caminho() / "nao_existe.pfx", pasta, "segredo"); }), "(sem erro)");
    EXPECT_EQ(consultar_certificado(pasta)->titular, "EMPRESA TESTE LTDA");
}

// Losing either half makes the certificate count as absent, and the issue check says
// SEM_CERTIFICADO.
TEST_F(CertificadoGuardado, OnlyBothHalvesCountAsACertificate) {
    guardar_certificado(certificado("moderno.pfx"), pasta, "segredo");
    credenciais_falsas.entradas.erase(entrada);
    EXPECT_EQ(consultar_certificado(pasta), std::nullopt);
    EXPECT_EQ(erro_de([&] { verificar_certificado_para_emitir(pasta, "11222333000181"); }), SEM_CERTIFICADO);

    guardar_certificado(certificado("moderno.pfx"), pasta, "segredo");
    std::filesystem::remove(copia);
    EXPECT_EQ(consultar_certificado(pasta), std::nullopt);
    EXPECT_EQ(erro_de([&] { verificar_certificado_para_emitir(pasta, "11222333000181"); }), SEM_CERTIFICADO);

    // A copy that the stored password no longer opens (a replacement whose password was lost).
    guardar_certificado(certificado("moderno.pfx"), pasta, "segredo");
    // A password that is present but wrong is not treated as absent: both reads report that the
    // PFX did not open.
    credenciais_falsas.entradas[entrada] = "antiga";
    EXPECT_EQ(erro_de([&] { consultar_certificado(pasta); }), PFX_NAO_ABRIU);
    EXPECT_EQ(erro_de([&] { verificar_certificado_para_emitir(pasta, "11222333000181"); }), PFX_NAO_ABRIU);
}

TEST_F(CertificadoGuardado, AFailingStoreIsReportedWithItsOwnWords) {
    guardar_certificado(certificado("moderno.pfx"), pasta, "segredo");
    credenciais_falsas.falhar = true;
    // Captures the fake store's own failure text; the arguments are arbitrary because a failing
    // store fails on any read.
    const std::string descricao = erro_de([&] { credenciais_falsas.ler("a", "b"); });
    // On reading, the store's message is passed on unchanged, while a store during saving gets the
    // prefixed sentence below.
    EXPECT_EQ(erro_de([&] { consultar_certificado(pasta); }), descricao);
    // The new copy is in place by then; the old password stays beside it.
    EXPECT_EQ(erro_de([&] { guardar_certificado(certificado("outra.pfx"), pasta, "segredo"); }),
              "Não consegui guardar a senha no sistema: " + descricao);
    // The copy was replaced before the password write failed, so the new file stays on disk.
    EXPECT_TRUE(ler_arquivo_inteiro(copia) == ler_arquivo_inteiro(certificado("outra.pfx")));
    // Forgetting reports the store's message but has already removed the copy, as the next check
    // shows.
    EXPECT_EQ(erro_de([&] { esquecer_certificado(pasta); }), descricao);
    EXPECT_FALSE(std::filesystem::exists(copia));  // the copy goes first
}

TEST_F(CertificadoGuardado, ForgettingRemovesBothHalvesAndALeftoverTemporaryCopy) {
    guardar_certificado(certificado("moderno.pfx"), pasta, "segredo");
    // Simulates a temporary copy left behind, which forgetting must also delete.
    teste::escrever_arquivo(caminho_temporario(copia), "metade de uma chave");
    esquecer_certificado(pasta);
    EXPECT_FALSE(std::filesystem::exists(copia));
    EXPECT_FALSE(std::filesystem::exists(caminho_temporario(copia)));
    EXPECT_EQ(senha_guardada(), std::nullopt);
    // A second forget with nothing stored completes without an error.
    esquecer_certificado(pasta);  // nothing stored: no failure
    EXPECT_EQ(consultar_certificado(pasta), std::nullopt);
}

TEST_F(CertificadoGuardado, TheCheckBeforeUseLooksAtTheDayAndTheCompany) {
    guardar_certificado(certificado("vence_hoje.pfx"), pasta, "segredo");
    // The validity date of the certificate that expires today becomes the reference day for the
    // checks below.
    const std::string hoje = validade_de("vence_hoje.pfx");
    // A certificate whose validity equals the given day is still accepted.
    EXPECT_EQ(verificar_certificado_para_emitir(pasta, "11222333000181", hoje).validade, hoje);
    guardar_certificado(certificado("venceu_ontem.pfx"), pasta, "segredo");
    EXPECT_EQ(erro_de([&] { verificar_certificado_para_emitir(pasta, "11222333000181", hoje); }), CERTIFICADO_VENCIDO);
    // Without an explicit date the expired certificate is refused the same way.
    EXPECT_EQ(erro_de([&] { verificar_certificado_para_emitir(pasta, "11222333000181"); }), CERTIFICADO_VENCIDO);

    guardar_certificado(certificado("moderno.pfx"), pasta, "segredo");
    const struct {
        std::string cnpj_empresa;
        std::string frase;
    } casos[] = {
        {"11222333000181", "(sem erro)"},
        {"11.222.333/0001-81", "(sem erro)"},  // the same company, typed with punctuation
        {" 11 222 333 0001 81 ", "(sem erro)"},
        {"44555666000177", std::string(CERTIFICADO_DE_OUTRO_CNPJ)},
        {"44.555.666/0001-77", std::string(CERTIFICADO_DE_OUTRO_CNPJ)},
        {"1122233300018", std::string(CERTIFICADO_DE_OUTRO_CNPJ)},
        {"112223330001810", std::string(CERTIFICADO_DE_OUTRO_CNPJ)},
        {"", std::string(CERTIFICADO_DE_OUTRO_CNPJ)},
    };
    // The date is passed explicitly so the outcome depends only on the CNPJ comparison, not on
    // today's date. Punctuation and spaces are ignored, while 13 or 15 digits and an empty string
    // are refused.
    for (const auto& caso : casos) {
        EXPECT_EQ(erro_de([&] { verificar_certificado_para_emitir(pasta, caso.cnpj_empresa, "2030-01-01"); }),
                  caso.frase)
            << caso.cnpj_empresa;
    }
    // A certificate that reveals no CNPJ passes for any company.
    guardar_certificado(certificado("cn_termina_dois_pontos.pfx"), pasta, "segredo");
    // With no CNPJ in the certificate, every company string passes, including empty and
    // non-numeric ones.
    for (const std::string cnpj : {"44555666000177", "", "qualquer"}) {
        EXPECT_EQ(erro_de([&] { verificar_certificado_para_emitir(pasta, cnpj, "2030-01-01"); }), "(sem erro)");
    }
    // The check hands back the opened certificate with its private key and a non-empty chain,
    // ready for signing.
    const CertificadoA1 pronto = verificar_certificado_para_emitir(pasta, "", "2030-01-01");
    EXPECT_TRUE(pronto.chave_privada);
    EXPECT_FALSE(pronto.cadeia.empty());
}

// The system `date` is sampled before and after, so a run crossing UTC midnight still matches one
// of them. Its output ends in a newline, hence the added "\n".
TEST(HojeEmUtc, IsTheDateTheSystemGivesInUtc) {
    const std::string antes = teste::saida_de("date -u +%F");
    const std::string hoje = hoje_em_utc();
    const std::string depois = teste::saida_de("date -u +%F");
    EXPECT_TRUE(hoje + "\n" == antes || hoje + "\n" == depois) << hoje;
}

}  // namespace
}  // namespace quintara
