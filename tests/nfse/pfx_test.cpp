/*
 * Tests abrir_pfx, which takes PKCS#12 bytes and a password and returns either a CertificadoA1 or
 * a sentence saying why the file did not open. The fixture files from certificados_de_teste are
 * checked against what the openssl command prints for the same certificates, through saida_de, so
 * these tests need that command to be available. The ArquivoMontado tests build PFX files in
 * memory from teste::Bolsa entries, each a certificate or key with an optional friendlyName and
 * localKeyId. With these entries they control key choice, pairing and the issuer walk, and emitir
 * forges certificates whose subject and issuer names are chosen freely. The last test covers the
 * JSON form of the summary, json_do_resumo.
 */
#include "nfse/pfx.hpp"

#include "apoio.hpp"
#include "comum/arquivo.hpp"
#include "nfse/certificados_de_teste.hpp"

#include <openssl/x509v3.h>

#include <gtest/gtest.h>

#include <map>

namespace quintara {
namespace {

using teste::certificados_de_teste;
using teste::citado;
using teste::saida_de;

std::filesystem::path em(const std::string& nome) {
    return certificados_de_teste() / nome;
}

// The whole file as a byte string, which is the form abrir_pfx takes.
std::string ler(const std::string& nome) {
    return ler_arquivo_inteiro(em(nome));
}

// What `openssl x509 -subject -enddate -nameopt utf8` says of a certificate: its subject line
// and its notAfter as "YYYY-MM-DD".
struct DitoPeloOpenssl {
    std::string sujeito;
    std::string validade;
};

DitoPeloOpenssl dito_pelo_openssl(const std::filesystem::path& pem) {
    const std::string saida = saida_de("openssl x509 -noout -subject -enddate -nameopt utf8 -in " + citado(pem));
    DitoPeloOpenssl dito;
    const std::size_t sujeito = saida.find("subject=");
    // The subject runs from just after the 8 characters of "subject=" up to the end of that line.
    dito.sujeito = saida.substr(sujeito + 8, saida.find('\n', sujeito) - sujeito - 8);
    // notAfter=Dec 31 23:59:59 2099 GMT
    const std::size_t fim = saida.find("notAfter=") + 9;
    static const std::map<std::string, std::string> MESES = {
        {"Jan", "01"}, {"Feb", "02"}, {"Mar", "03"}, {"Apr", "04"}, {"May", "05"}, {"Jun", "06"},
        {"Jul", "07"}, {"Aug", "08"}, {"Sep", "09"}, {"Oct", "10"}, {"Nov", "11"}, {"Dec", "12"}};
    // The day sits 4 characters into the notAfter value. openssl pads a one-digit day with a
    // space, so "Jan  5" gives " 5", and the next line turns that into "05".
    std::string dia = saida.substr(fim + 4, 2);
    if (dia[0] == ' ') dia[0] = '0';
    // Year at offset 16, month from the first 3 characters, then the day. "Dec 31 23:59:59 2099
    // GMT" becomes "2099-12-31". An unknown month name makes MESES.at throw std::out_of_range.
    dito.validade = saida.substr(fim + 16, 4) + "-" + MESES.at(saida.substr(fim, 3)) + "-" + dia;
    return dito;
}

// DER bytes of a fixture PEM, so that entries of cadeia can be compared byte for byte.
std::string der_do_pem(const std::string& nome) {
    return saida_de("openssl x509 -outform DER -in " + citado(em(nome)));
}

// The public key, as the openssl command reads it from a private key.
std::string chave_publica_de(const std::filesystem::path& chave, const std::string& forma) {
    // `forma` is the input format ("DER" or "PEM"). Both calls print the public key in DER, so
    // equal outputs mean the two files hold the same key pair.
    return saida_de("openssl pkey -inform " + forma + " -in " + citado(chave) + " -pubout -outform DER");
}

// Gives the failure sentence, or the "(aberto)" placeholder for a successful open. This lets
// assertion messages and sentence comparisons take either alternative.
std::string erro_de(const std::variant<CertificadoA1, std::string>& aberto) {
    if (const auto* frase = std::get_if<std::string>(&aberto)) return *frase;
    return "(aberto)";
}

// cnpj is std::nullopt where the certificate is expected to yield no CNPJ at all.
struct Esperado {
    std::string titular;
    std::optional<std::string> cnpj;
};

struct Caso {
    std::string arquivo;
    std::string senha;
    std::string folha;  // the certificate expected first in the chain
    Esperado esperado;
};

// Opens the file and checks the summary, the validity against openssl's notAfter, that the
// holder's name is part of the subject openssl reads, and that the chain starts with `folha`.
void conferir(const Caso& caso, const std::string& bytes) {
    SCOPED_TRACE(caso.arquivo);
    auto aberto = abrir_pfx(bytes, caso.senha);
    ASSERT_TRUE(std::holds_alternative<CertificadoA1>(aberto)) << erro_de(aberto);
    const CertificadoA1& certificado = std::get<CertificadoA1>(aberto);
    // The expected validity comes from openssl's reading of the leaf's PEM, not from a fixed date,
    // so it follows whatever notAfter the fixture holds.
    const DitoPeloOpenssl dito = dito_pelo_openssl(em(caso.folha + ".pem"));
    EXPECT_EQ(
        resumir(certificado),
        (ResumoCertificado{.titular = caso.esperado.titular, .cnpj = caso.esperado.cnpj, .validade = dito.validade}));
    EXPECT_NE(dito.sujeito.find(caso.esperado.titular), std::string::npos) << dito.sujeito;
    ASSERT_FALSE(certificado.cadeia.empty());
    EXPECT_EQ(certificado.cadeia.front(), der_do_pem(caso.folha + ".pem"));
    // certificados and cadeia run in parallel: the parsed X509 at the front must encode to the
    // same DER as the front of cadeia.
    ASSERT_EQ(certificado.certificados.size(), certificado.cadeia.size());
    EXPECT_EQ(teste::der_de(certificado.certificados.front().get()), certificado.cadeia.front());
    ASSERT_TRUE(certificado.chave_privada);
    // X509_check_private_key returns 1 only when the private key matches the leaf's public key.
    EXPECT_EQ(X509_check_private_key(certificado.certificados.front().get(), certificado.chave_privada.get()), 1);
}

TEST(AbrirPfx, FilesMadeByTheOpensslCommandGiveTheirSummary) {
    const Esperado empresa{"EMPRESA TESTE LTDA", "11222333000181"};
    const std::vector<Caso> casos = {
        {"moderno.pfx", "segredo", "folha", empresa},
        {"legado.pfx", "segredo", "folha", empresa},
        {"rc2_3des.pfx", "segredo", "folha", empresa},
        {"senha_vazia.pfx", "", "folha", empresa},
        {"senha_vazia_legado.pfx", "", "folha", empresa},
        {"sem_cifra.pfx", "", "folha", empresa},
        {"senha_acentuada.pfx", "sênha çom ü", "folha", empresa},
        {"com_nome.pfx", "segredo", "folha", empresa},
        {"autoassinado.pfx", "segredo", "autoassinado", {"EMPRESA AUTO LTDA", "11222333000181"}},
        // The common name: trimmed of Unicode white space before the first ":", CNPJ after the last.
        {"cn_com_espacos.pfx", "segredo", "cn_com_espacos", {"Clínica Ágape", "11222333000181"}},
        {"cn_termina_dois_pontos.pfx", "segredo", "cn_termina_dois_pontos", {"EMPRESA TESTE LTDA", std::nullopt}},
        {"cn_espaco_antes.pfx", "segredo", "cn_espaco_antes", {"EMPRESA TESTE LTDA", std::nullopt}},
        {"cn_so_digitos.pfx", "segredo", "cn_so_digitos", {"11222333000181", "11222333000181"}},
        {"cn_varios_dois_pontos.pfx", "segredo", "cn_varios_dois_pontos", {"A", "11222333000181"}},
        {"sem_cn.pfx", "segredo", "sem_cn", {"", std::nullopt}},
        // A BMPString or T61String common name counts as none; the SAN still gives the CNPJ.
        {"cn_bmp.pfx", "segredo", "cn_bmp", {"", "11222333000181"}},
        {"cn_t61.pfx", "segredo", "cn_t61", {"", std::nullopt}},
        // The SAN's ICP-Brasil CNPJ wins over the CN's; without 14 digits in a row it gives none.
        {"san_decide.pfx", "segredo", "san_decide", {"EMPRESA TESTE LTDA", "44555666000177"}},
        {"san_pontuado.pfx", "segredo", "san_pontuado", {"EMPRESA TESTE LTDA", "44555666000177"}},
        {"san_dois_cnpj.pfx", "segredo", "san_dois_cnpj", {"EMPRESA TESTE LTDA", "44555666000177"}},
        {"san_corrido.pfx", "segredo", "san_corrido", {"EMPRESA TESTE LTDA", "01021965012345"}},
        // Validity is the notAfter's UTC day, whatever the local zone says.
        {"vence_hoje.pfx", "segredo", "vence_hoje", empresa},
        {"venceu_ontem.pfx", "segredo", "venceu_ontem", empresa},
        {"vence_meia_noite.pfx", "segredo", "vence_meia_noite", empresa},
    };
    // Each case reads its file afresh and is labelled by SCOPED_TRACE inside conferir, so one
    // failing file does not hide the others.
    for (const Caso& caso : casos) conferir(caso, ler(caso.arquivo));
}

TEST(AbrirPfx, ValidityIsTheUtcDayAlsoWhereTheLocalDayDiffers) {
    const char* antes = std::getenv("TZ");
    // The caller's TZ is kept, including whether it was set at all, so it can be put back exactly.
    const std::optional<std::string> zona = antes ? std::optional<std::string>(antes) : std::nullopt;
    ::setenv("TZ", "America/Sao_Paulo", 1);
    ::tzset();
    // In America/Sao_Paulo (UTC-3), a notAfter at UTC midnight falls on the previous local day, so
    // a conversion through local time would give a date one day early.
    auto aberto = abrir_pfx(ler("vence_meia_noite.pfx"), "segredo");
    // TZ is restored before any ASSERT. A failing assertion returns early and would otherwise
    // leave the process in another zone for later tests.
    zona ? ::setenv("TZ", zona->c_str(), 1) : ::unsetenv("TZ");
    ::tzset();
    ASSERT_TRUE(std::holds_alternative<CertificadoA1>(aberto)) << erro_de(aberto);
    const std::string validade = std::get<CertificadoA1>(aberto).validade;
    EXPECT_EQ(validade, dito_pelo_openssl(em("vence_meia_noite.pem")).validade);
    // The fixture is expected to expire on tomorrow's UTC date. `date -u -d tomorrow +%F` prints
    // it as YYYY-MM-DD, and substr drops the trailing newline.
    EXPECT_EQ(validade, saida_de("date -u -d tomorrow +%F").substr(0, 10));
}

TEST(AbrirPfx, TheModernFileGivesTheKeyAndTheWholeChainInOrder) {
    auto aberto = abrir_pfx(ler("moderno.pfx"), "segredo");
    ASSERT_TRUE(std::holds_alternative<CertificadoA1>(aberto)) << erro_de(aberto);
    const CertificadoA1& certificado = std::get<CertificadoA1>(aberto);
    // Leaf, intermediate and root, in issuer order.
    EXPECT_EQ(certificado.cadeia, (std::vector<std::string>{der_do_pem("folha.pem"), der_do_pem("intermediaria.pem"),
                                                            der_do_pem("raiz.pem")}));
    // The key bytes are a PKCS#8 key that openssl reads as the leaf's own.
    teste::PastaTemporaria pasta;
    const auto chave = pasta.caminho() / "chave.der";
    // The key bytes go to a temporary file so the openssl command can read them back.
    teste::escrever_arquivo(chave, std::string(certificado.chave.begin(), certificado.chave.end()));
    EXPECT_EQ(chave_publica_de(chave, "DER"), chave_publica_de(em("folha.key"), "PEM"));
    // asn1parse shows the rsaEncryption algorithm identifier inside the PKCS#8 structure.
    EXPECT_NE(saida_de("openssl asn1parse -inform DER -in " + citado(chave)).find(":rsaEncryption"), std::string::npos);
}

TEST(AbrirPfx, FilesThatDoNotOpenGiveTheirSentence) {
    const std::string moderno = ler("moderno.pfx");
    std::string danificado = moderno;
    // XOR with 0x55 flips bits of the middle byte, so the file is damaged but keeps its length.
    danificado[danificado.size() / 2] = static_cast<char>(danificado[danificado.size() / 2] ^ 0x55);
    struct Falha {
        std::string descricao;
        std::string bytes;
        std::string senha;
        std::string_view frase;
    } casos[] = {
        {"wrong password", moderno, "errada", PFX_NAO_ABRIU},
        {"wrong password, legacy", ler("legado.pfx"), "Segredo", PFX_NAO_ABRIU},
        {"no password for a protected file", moderno, "", PFX_NAO_ABRIU},
        {"a password for a file without one", ler("senha_vazia.pfx"), "segredo", PFX_NAO_ABRIU},
        {"PEM text", ler("folha.pem"), "segredo", PFX_NAO_ABRIU},
        {"empty file", "", "segredo", PFX_NAO_ABRIU},
        {"damaged", danificado, "segredo", PFX_NAO_ABRIU},
        {"cut short", moderno.substr(0, moderno.size() - 10), "segredo", PFX_NAO_ABRIU},
        {"certificates only", ler("so_certificados.pfx"), "segredo", PFX_SEM_CHAVE},
        {"key without localKeyId", ler("chave_sem_id.pfx"), "segredo", PFX_SEM_CHAVE},
        {"elliptic-curve key", ler("chave_ec.pfx"), "segredo", PFX_CHAVE_NAO_RSA},
    };
    for (const Falha& caso : casos) {
        // Every case compares the exact sentence; descricao names the case that fails.
        EXPECT_EQ(erro_de(abrir_pfx(caso.bytes, caso.senha)), caso.frase) << caso.descricao;
    }
}

// gtest builds a new fixture for each TEST_F, so every test gets freshly read certificates and
// keys it can alter.
class ArquivoMontado : public ::testing::Test {
protected:
    CertificadoX509 raiz = teste::ler_certificado_pem(em("raiz.pem"));
    CertificadoX509 intermediaria = teste::ler_certificado_pem(em("intermediaria.pem"));
    CertificadoX509 folha = teste::ler_certificado_pem(em("folha.pem"));
    CertificadoX509 outra = teste::ler_certificado_pem(em("outra.pem"));
    CertificadoX509 folha_ec = teste::ler_certificado_pem(em("folha_ec.pem"));
    ChavePrivada chave = teste::ler_chave_pem(em("folha.key"));
    ChavePrivada chave_outra = teste::ler_chave_pem(em("outra.key"));
    ChavePrivada chave_ec = teste::ler_chave_pem(em("ec.key"));

    // montar_pfx seals the entries with "segredo", and the file is opened with that same password.
    std::variant<CertificadoA1, std::string> abrir(const std::vector<teste::Bolsa>& bolsas) {
        return abrir_pfx(teste::montar_pfx(bolsas, "segredo"), "segredo");
    }
    // Gives the error sentence or the holder's name, so one EXPECT_EQ can check either a PFX_*
    // sentence or a name.
    static std::string titular(const std::variant<CertificadoA1, std::string>& aberto) {
        if (const auto* frase = std::get_if<std::string>(&aberto)) return *frase;
        return std::get<CertificadoA1>(aberto).titular;
    }
};

TEST_F(ArquivoMontado, TheChainFollowsIssuersWhateverTheFileOrder) {
    // The entries are shuffled: an unrelated certificate first, the root before its child, and the
    // intermediate twice. The key and the leaf share localKeyId 0x01.
    auto aberto = abrir({{.certificado = outra.get()},
                         {.certificado = raiz.get()},
                         {.certificado = folha.get(), .id = "\x01"},
                         {.certificado = intermediaria.get()},
                         {.certificado = intermediaria.get()},  // a copy is not added twice
                         {.chave = chave.get(), .id = "\x01"}});
    ASSERT_TRUE(std::holds_alternative<CertificadoA1>(aberto)) << erro_de(aberto);
    EXPECT_EQ(
        std::get<CertificadoA1>(aberto).cadeia,
        (std::vector<std::string>{der_do_pem("folha.pem"), der_do_pem("intermediaria.pem"), der_do_pem("raiz.pem")}));

    // Without the root the chain ends at the intermediate; a self-signed leaf is alone.
    aberto = abrir({{.certificado = folha.get(), .id = "\x01"},
                    {.certificado = intermediaria.get()},
                    {.chave = chave.get(), .id = "\x01"}});
    ASSERT_TRUE(std::holds_alternative<CertificadoA1>(aberto)) << erro_de(aberto);
    EXPECT_EQ(std::get<CertificadoA1>(aberto).cadeia,
              (std::vector<std::string>{der_do_pem("folha.pem"), der_do_pem("intermediaria.pem")}));
    auto autoassinado = teste::ler_certificado_pem(em("autoassinado.pem"));
    // Root and intermediate are present but are not issuers of this self-signed certificate, so
    // the chain holds it alone.
    aberto = abrir({{.certificado = raiz.get()},
                    {.certificado = autoassinado.get(), .id = "k"},
                    {.certificado = intermediaria.get()},
                    {.chave = chave.get(), .id = "k"}});
    ASSERT_TRUE(std::holds_alternative<CertificadoA1>(aberto)) << erro_de(aberto);
    EXPECT_EQ(std::get<CertificadoA1>(aberto).cadeia, (std::vector<std::string>{der_do_pem("autoassinado.pem")}));
}

TEST_F(ArquivoMontado, TheKeyWhoseEntryNameSortsFirstIsUsed) {
    // By friendlyName, whatever the order in the file.
    EXPECT_EQ(titular(abrir({{.certificado = folha.get(), .id = "1"},
                             {.certificado = outra.get(), .id = "2"},
                             {.chave = chave.get(), .nome = "zeta", .id = "1"},
                             {.chave = chave_outra.get(), .nome = "alfa", .id = "2"}})),
              "OUTRA EMPRESA LTDA");
    // The same entries as above with the names swapped, so the choice follows the names and not
    // the position of the entries.
    EXPECT_EQ(titular(abrir({{.certificado = folha.get(), .id = "1"},
                             {.certificado = outra.get(), .id = "2"},
                             {.chave = chave.get(), .nome = "alfa", .id = "1"},
                             {.chave = chave_outra.get(), .nome = "zeta", .id = "2"}})),
              "EMPRESA TESTE LTDA");
    // Byte order: "Z" (0x5A) sorts before "a" (0x61), and "É" (0xC3 0x89) after both.
    EXPECT_EQ(titular(abrir({{.certificado = folha.get(), .id = "1"},
                             {.certificado = outra.get(), .id = "2"},
                             {.chave = chave.get(), .nome = "Émpresa", .id = "1"},
                             {.chave = chave_outra.get(), .nome = "Zeta", .id = "2"}})),
              "OUTRA EMPRESA LTDA");
    // Without friendlyNames, by the certificates' subjects ("CN=EMPRESA…" before "CN=OUTRA…").
    EXPECT_EQ(titular(abrir({{.certificado = outra.get(), .id = "2"},
                             {.certificado = folha.get(), .id = "1"},
                             {.chave = chave_outra.get(), .id = "2"},
                             {.chave = chave.get(), .id = "1"}})),
              "EMPRESA TESTE LTDA");
    // A repeated name becomes "name#2": the first key in the file keeps the bare name.
    EXPECT_EQ(titular(abrir({{.certificado = folha.get(), .id = "1"},
                             {.certificado = outra.get(), .id = "2"},
                             {.chave = chave_outra.get(), .nome = "mesmo", .id = "2"},
                             {.chave = chave.get(), .nome = "mesmo", .id = "1"}})),
              "OUTRA EMPRESA LTDA");
    // A key is paired with the first certificate of its localKeyId.
    EXPECT_EQ(titular(abrir({{.certificado = outra.get(), .id = "1"},
                             {.certificado = folha.get(), .id = "1"},
                             {.chave = chave_outra.get(), .id = "1"}})),
              "OUTRA EMPRESA LTDA");
}

TEST_F(ArquivoMontado, KeysAndCertificatesThatCannotServeGiveTheirSentence) {
    // The key entry that sorts first has no certificate, though another one has.
    EXPECT_EQ(titular(abrir({{.certificado = folha.get(), .id = "1"},
                             {.chave = chave_outra.get(), .nome = "a", .id = "2"},
                             {.chave = chave.get(), .nome = "b", .id = "1"}})),
              PFX_SEM_CERTIFICADO);
    // Named by its localKeyId in hexadecimal ("00…" sorts before "CN=…").
    EXPECT_EQ(titular(abrir({{.certificado = folha.get(), .id = "1"},
                             {.chave = chave.get(), .id = "1"},
                             {.chave = chave_outra.get(), .id = std::string("\x00", 1)}})),
              PFX_SEM_CERTIFICADO);
    // A key without a localKeyId is no entry at all, even beside certificates.
    EXPECT_EQ(titular(abrir({{.certificado = folha.get(), .id = "1"}, {.chave = chave.get(), .nome = "a"}})),
              PFX_SEM_CHAVE);
    // The nameless key has no localKeyId. It is ignored even though its name "a" would sort before
    // "b", so the "b" key and its certificate are used.
    EXPECT_EQ(titular(abrir({{.certificado = folha.get(), .id = "1"},
                             {.chave = chave.get(), .nome = "b", .id = "1"},
                             {.chave = chave_outra.get(), .nome = "a"}})),
              "EMPRESA TESTE LTDA");
    // The certificate is decoded before the key is judged.
    EXPECT_EQ(titular(abrir({{.certificado = folha_ec.get(), .id = "1"}, {.chave = chave_ec.get(), .id = "1"}})),
              PFX_CHAVE_NAO_RSA);
    // estragar gives a certificate entry that does not decode. PFX_CERTIFICADO_INVALIDO wins over
    // the EC key's PFX_CHAVE_NAO_RSA because the certificate is judged first.
    EXPECT_EQ(titular(abrir({{.id = "1", .estragar = true}, {.chave = chave_ec.get(), .id = "1"}})),
              PFX_CERTIFICADO_INVALIDO);
    // A certificate that does not match its key is still the one paired with it.
    EXPECT_EQ(titular(abrir({{.certificado = outra.get(), .id = "1"}, {.chave = chave.get(), .id = "1"}})),
              "OUTRA EMPRESA LTDA");
}

TEST_F(ArquivoMontado, TwoSubjectAltNameExtensionsGiveNoCnpjAndTheCommonNameIsTried) {
    CertificadoX509 dois_san = teste::ler_certificado_pem(em("dois_san.pem"));
    // A second subjectAltName, added beside the one with the CNPJ, and signed again.
    GENERAL_NAMES* nomes = sk_GENERAL_NAME_new_null();
    // A DNS name for the second subjectAltName, added beside the existing one.
    GENERAL_NAME* dns = a2i_GENERAL_NAME(nullptr, nullptr, nullptr, GEN_DNS, "empresa.example", 0);
    sk_GENERAL_NAME_push(nomes, dns);
    // X509V3_ADD_APPEND adds a second extension with the same NID instead of replacing or refusing
    // the one already present.
    ASSERT_EQ(X509_add1_ext_i2d(dois_san.get(), NID_subject_alt_name, nomes, 0, X509V3_ADD_APPEND), 1);
    // X509_add1_ext_i2d stores an encoding of the names, so the stack is still the caller's to
    // free.
    GENERAL_NAMES_free(nomes);
    ChavePrivada emissora = teste::ler_chave_pem(em("intermediaria.key"));
    // Re-signing with the intermediate's key keeps the altered certificate's signature consistent
    // with its new contents.
    ASSERT_GT(X509_sign(dois_san.get(), emissora.get(), EVP_sha256()), 0);
    teste::PastaTemporaria pasta;
    teste::escrever_arquivo(pasta.caminho() / "dois_san.der", teste::der_de(dois_san.get()));
    const std::string texto = saida_de("openssl asn1parse -inform DER -in " + citado(pasta.caminho() / "dois_san.der"));
    std::size_t extensoes = 0;
    // Counts how many times the extension's name appears in asn1parse's output, searching again
    // from one character past each hit.
    for (std::size_t p = texto.find(":X509v3 Subject Alternative Name"); p != std::string::npos;
         p = texto.find(":X509v3 Subject Alternative Name", p + 1)) {
        ++extensoes;
    }
    ASSERT_EQ(extensoes, 2u);  // openssl agrees that the fixture holds both

    auto aberto = abrir({{.certificado = dois_san.get(), .id = "1"}, {.chave = chave.get(), .id = "1"}});
    ASSERT_TRUE(std::holds_alternative<CertificadoA1>(aberto)) << erro_de(aberto);
    // With two subjectAltName extensions, the expected CNPJ is the one the test name says comes
    // from the common name.
    EXPECT_EQ(std::get<CertificadoA1>(aberto).cnpj, "44555666000177");
}

// A certificate named `sujeito`, issued by `emissor`, for `chave`'s public key (signed with it too:
// the chain is built from names, never from signatures).
CertificadoX509 emitir(const std::string& sujeito, const std::string& emissor, EVP_PKEY* chave) {
    CertificadoX509 certificado(X509_new());
    // Version value 2 means an X.509 v3 certificate.
    X509_set_version(certificado.get(), 2);
    // Every certificate gets serial 1; only names and keys tell them apart here.
    ASN1_INTEGER_set(X509_get_serialNumber(certificado.get()), 1);
    auto nome = [](const std::string& cn) {
        X509_NAME* feito = X509_NAME_new();
        X509_NAME_add_entry_by_txt(feito, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(cn.c_str()), -1,
                                   -1, 0);
        return feito;
    };
    X509_NAME* do_sujeito = nome(sujeito);
    X509_NAME* do_emissor = nome(emissor);
    X509_set_subject_name(certificado.get(), do_sujeito);
    X509_set_issuer_name(certificado.get(), do_emissor);
    // X509_set_subject_name and X509_set_issuer_name copy the name, so the local ones are freed
    // right away.
    X509_NAME_free(do_sujeito);
    X509_NAME_free(do_emissor);
    X509_gmtime_adj(X509_getm_notBefore(certificado.get()), 0);
    // Valid from now for 365 days (86400 × 365 seconds).
    X509_gmtime_adj(X509_getm_notAfter(certificado.get()), 86400L * 365);
    X509_set_pubkey(certificado.get(), chave);
    // The signature uses the subject's own key whatever `emissor` says, which is possible only
    // because the chain is built from names.
    if (X509_sign(certificado.get(), chave, EVP_sha256()) <= 0) throw std::runtime_error("X509_sign failed");
    return certificado;
}

TEST_F(ArquivoMontado, ACertificateWithTheLeafsSubjectIsWalkedThroughButNotAdded) {
    // All four certificates share the leaf's key; only their names differ.
    CertificadoX509 folha_s = emitir("S:11222333000181", "I", chave.get());
    CertificadoX509 renovada = emitir("S:11222333000181", "R", chave.get());  // the leaf's subject, another issuer
    CertificadoX509 emissora = emitir("I", "S:11222333000181", chave.get());  // issued by the leaf's subject
    CertificadoX509 raiz_r = emitir("R", "R", chave.get());
    // Gives an empty vector when the file does not open, so EXPECT_EQ reports a mismatch instead
    // of throwing bad_variant_access.
    auto cadeia = [&](const std::vector<teste::Bolsa>& bolsas) {
        auto aberto = abrir(bolsas);
        std::vector<std::string> ders;
        if (auto* certificado = std::get_if<CertificadoA1>(&aberto)) ders = certificado->cadeia;
        return ders;
    };
    // s, i and r are the DER forms of the leaf, its issuer "I" and root "R", as they should appear
    // in cadeia.
    const std::string s = teste::der_de(folha_s.get()), i = teste::der_de(emissora.get()),
                      r = teste::der_de(raiz_r.get());
    // From "I" the walk meets the renewed copy first (passed), follows its issuer "R" and stops
    // after that self-signed root.
    EXPECT_EQ(cadeia({{.certificado = renovada.get()},
                      {.certificado = folha_s.get(), .id = "1"},
                      {.certificado = emissora.get()},
                      {.certificado = raiz_r.get()},
                      {.chave = chave.get(), .id = "1"}}),
              (std::vector<std::string>{s, i, r}));
    // When "S" leads back to the leaf itself, the walk ends there.
    EXPECT_EQ(cadeia({{.certificado = folha_s.get(), .id = "1"},
                      {.certificado = renovada.get()},
                      {.certificado = emissora.get()},
                      {.certificado = raiz_r.get()},
                      {.chave = chave.get(), .id = "1"}}),
              (std::vector<std::string>{s, i}));
    // A passed copy issued by "I" leads back to a certificate already in the chain: the end.
    CertificadoX509 copia_i = emitir("S:11222333000181", "I", chave_outra.get());
    // copia_i has the leaf's subject and issuer but another key, and comes first in the file. The
    // walk from "I" passes it and reaches "I", which is already in the chain.
    EXPECT_EQ(cadeia({{.certificado = copia_i.get()},
                      {.certificado = folha_s.get(), .id = "1"},
                      {.certificado = emissora.get()},
                      {.chave = chave.get(), .id = "1"}}),
              (std::vector<std::string>{s, i}));
}

// Keys come out as titular, cnpj, validade. An absent CNPJ is null, and an absent summary as a
// whole is null.
TEST(ResumoCertificado, JsonHasItsKeysInOrderAndNullForWhatIsAbsent) {
    EXPECT_EQ(
        json_do_resumo(ResumoCertificado{.titular = "Clínica", .cnpj = "11222333000181", .validade = "2030-01-02"})
            .dump(),
        R"({"titular":"Clínica","cnpj":"11222333000181","validade":"2030-01-02"})");
    EXPECT_EQ(json_do_resumo(ResumoCertificado{.titular = "", .cnpj = std::nullopt, .validade = "2030-01-02"}).dump(),
              R"({"titular":"","cnpj":null,"validade":"2030-01-02"})");
    EXPECT_EQ(json_do_resumo(std::nullopt).dump(), "null");
}

}  // namespace
}  // namespace quintara
