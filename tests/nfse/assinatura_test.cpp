/*
 * Tests assinar_xml, which puts one enveloped XML signature right after a named element. The
 * signature is RSA-SHA1 over a SignedInfo that references the element by its Id, with a SHA-1
 * digest of the element canonicalized together with the root's namespace and the leaf certificate
 * in KeyInfo. One key and certificate from teste::criar_chaves_de_teste serve the whole suite. The
 * tests check the output with xmlsec, recompute digest and signature byte for byte with openssl
 * command lines, and check which error text each failing step gives.
 */
#include "nfse/assinatura.hpp"

#include "apoio.hpp"
#include "nfse/dps.hpp"
#include "nfse/evento_cancelamento.hpp"
#include "nfse/xml_de_teste.hpp"

#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <gtest/gtest.h>

namespace quintara {
namespace {

using teste::ChavesDeTeste;

// Namespace and algorithm identifiers used to build the expected SignedInfo. Method algorithm
// identifiers are DS followed by a suffix.
const std::string DS = "http://www.w3.org/2000/09/xmldsig#";
const std::string C14N = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
const std::string NS = "http://www.sped.fazenda.gov.br/nfse";

class AssinarXml : public ::testing::Test {
protected:
    // Made once for the suite. release() hands ownership to the raw pointer that TearDownTestSuite
    // deletes.
    static void SetUpTestSuite() { chaves_ = teste::criar_chaves_de_teste().release(); }
    static void TearDownTestSuite() {
        delete chaves_;
        chaves_ = nullptr;
    }

    static std::string assinar(const std::string& xml, const std::string& elemento) {
        return assinar_xml(xml, elemento, chaves_->chave.get(), chaves_->certificado.get());
    }

    static ChavesDeTeste* chaves_;
};

ChavesDeTeste* AssinarXml::chaves_ = nullptr;

// The municipal registration and the tomador name contain non-ASCII and markup characters, so
// escaping and byte-exact canonicalization are exercised. ambiente goes into the DPS environment
// field.
DadosDps dados(std::uint8_t ambiente, std::string descricao) {
    return {.nfse_id = "0b7c6a52-7d1e-4f55-9a3e-2f6c1d8e9b10",
            .ambiente = ambiente,
            .serie = "1",
            .ndps = "000042",
            .competencia = "2026-03-10",
            .prestador = {.cnpj = "11.222.333/0001-81",
                          .inscricao_municipal = "ÇÃ 123",
                          .municipio_ibge = "2304400",
                          .op_simples = 3},
            .tomador = {.cpf = "123.456.789-09", .nome = "Zé <Ninguém> & Filhos"},
            .servico = {.cod_trib_nacional = "041601",
                        .cod_trib_municipal = std::nullopt,
                        .cod_nbs = "123456789",
                        .descricao = std::move(descricao)},
            .valores = {.valor = 150, .aliquota_simples = 6}};
}

std::string evento() {
    // The justification holds quotes, an ampersand and angle brackets that must be escaped. The
    // fixed timestamp keeps the output the same on every run.
    return montar_xml_cancelamento({.chave_acesso = std::string(50, '7'),
                                    .cnpj = "11.222.333/0001-81",
                                    .ambiente = 1,
                                    .motivo = 2,
                                    .justificativa = "Serviço não prestado: \"erro\" & <outro>"},
                                   "2026-03-10T08:59:00-03:00");
}

// The text between `<nome>` and `</nome>`, or a note when it is missing.
std::string entre(const std::string& xml, const std::string& nome) {
    // Only a start tag written exactly as `<nome>`, with no attributes, is found.
    const std::size_t inicio = xml.find("<" + nome + ">");
    const std::size_t fim = xml.find("</" + nome + ">");
    if (inicio == std::string::npos || fim == std::string::npos) return "(sem " + nome + ")";
    // The 2 skips `<` and `>`. For "DigestValue" (11 characters) found at i, the text starts at i
    // + 13 and is fim - i - 13 characters long.
    return xml.substr(inicio + nome.size() + 2, fim - inicio - nome.size() - 2);
}

// `openssl` with the text in a file as its last argument, the output in base64; its output, or a note when it fails.
std::string pelo_openssl(const std::string& argumentos, const std::string& entrada) {
    teste::PastaTemporaria pasta;
    // The input goes through a file so that openssl reads the exact bytes. The path is
    // single-quoted for the shell, and base64 -A keeps the output on one line.
    teste::escrever_arquivo(pasta.caminho() / "entrada", entrada);
    const auto saida = teste::executar("openssl " + argumentos + " '" + (pasta.caminho() / "entrada").string() +
                                       "' | openssl base64 -A");
    return saida.status == 0 ? saida.texto : "(openssl falhou: " + saida.texto + ")";
}

// The SignedInfo in the canonical form that is signed: with its own xmlns and explicit end tags
// for empty elements.
std::string signed_info_esperado(const std::string& id, const std::string& resumo) {
    return "<SignedInfo xmlns=\"" + DS + "\"><CanonicalizationMethod Algorithm=\"" + C14N +
           "\"></CanonicalizationMethod><SignatureMethod Algorithm=\"" + DS +
           "rsa-sha1\"></SignatureMethod><Reference URI=\"#" + id + "\"><Transforms><Transform Algorithm=\"" + DS +
           "enveloped-signature\"></Transform><Transform Algorithm=\"" + C14N +
           "\"></Transform></Transforms><DigestMethod Algorithm=\"" + DS + "sha1\"></DigestMethod><DigestValue>" +
           resumo + "</DigestValue></Reference></SignedInfo>";
}

TEST_F(AssinarXml, XmlsecVerifiesEverySignedDocumentAndRefusesAChangedByte) {
    struct Caso {
        std::string xml, elemento, dentro;  // `dentro`: a text inside the signed element to change
    } casos[] = {
        {montar_xml_dps(dados(1, "Sessão de psicoterapia"), "2026-03-10T08:59:00-03:00"), "infDPS", "Sessão"},
        {montar_xml_dps(dados(2, "  Linha 1\r\nR&D <x>\n\n  ação \u201Cfinal\u201D\u0085\u007F fim  "), "2026-03-10T08:59:00-03:00"),
         "infDPS", "ação"},
        {evento(), "infPedReg", "prestado"},
    };
    for (const Caso& caso : casos) {
        const std::string assinado = assinar(caso.xml, caso.elemento);
        const auto veredito = teste::verificar_com_xmlsec(*chaves_, assinado, caso.elemento);
        // Status 0 means xmlsec accepted the signature with the suite's certificate.
        EXPECT_EQ(veredito.status, 0) << veredito.texto << "\n" << assinado;
        EXPECT_TRUE(teste::bem_formado(assinado));

        std::string mudado = assinado;
        const std::size_t onde = mudado.find(caso.dentro);
        ASSERT_NE(onde, std::string::npos);
        // Flipping the low bit of the first byte of `dentro`, inside the signed element, must
        // break the digest check.
        mudado[onde] ^= 0x01;
        EXPECT_NE(teste::verificar_com_xmlsec(*chaves_, mudado, caso.elemento).status, 0) << caso.elemento;

        std::string valor_mudado = assinado;
        // "<SignatureValue>" is 16 characters, so +20 points at the fifth base64 character of the
        // value. Changing it must fail verification.
        const std::size_t valor = valor_mudado.find("<SignatureValue>") + 20;
        valor_mudado[valor] = valor_mudado[valor] == 'A' ? 'B' : 'A';
        EXPECT_NE(teste::verificar_com_xmlsec(*chaves_, valor_mudado, caso.elemento).status, 0) << caso.elemento;
    }
}

TEST_F(AssinarXml, TheSignatureFollowsTheElementWithTheTextsAsTheyStand) {
    const std::string xml = montar_xml_dps(dados(2, "Sessão\nsegunda linha & <fim>"), "2026-03-10T08:59:00-03:00");
    const std::string assinado = assinar(xml, "infDPS");
    // Two signatures of the same input are byte for byte equal.
    EXPECT_EQ(assinado, assinar(xml, "infDPS"));  // no randomness

    // The document is unchanged around one Signature placed right after the element.
    const std::size_t fim = xml.find("</infDPS>") + 9;
    ASSERT_EQ(assinado.substr(0, fim), xml.substr(0, fim));
    ASSERT_TRUE(assinado.ends_with("</DPS>"));
    // The 6 trailing characters are "</DPS>", so this is exactly the inserted Signature.
    const std::string assinatura = assinado.substr(fim, assinado.size() - fim - 6);
    EXPECT_TRUE(assinatura.starts_with("<Signature xmlns=\"" + DS + "\"><SignedInfo><CanonicalizationMethod"));
    EXPECT_TRUE(assinatura.ends_with("</Signature>"));
    // find and rfind agree only when exactly one Signature start tag exists.
    EXPECT_EQ(assinado.find("<Signature "), assinado.rfind("<Signature "));

    // The digest covers the element with the root's namespace declared first on its start tag.
    const std::string id = "DPS230440021122233300018100001000000000000042";
    std::string elemento = xml.substr(xml.find("<infDPS "), fim - xml.find("<infDPS "));
    ASSERT_TRUE(elemento.starts_with("<infDPS Id=\"" + id + "\">"));
    // Replaces the 8 characters "<infDPS " with a start tag declaring the root namespace first, as
    // canonicalizing the element on its own brings it in.
    elemento.replace(0, 8, "<infDPS xmlns=\"" + NS + "\" ");
    const std::string resumo = entre(assinado, "DigestValue");
    EXPECT_EQ(resumo, pelo_openssl("dgst -sha1 -binary", elemento));
    // A 20-byte SHA-1 digest is 28 base64 characters.
    EXPECT_EQ(resumo.size(), 28u);

    // The SignedInfo signed is the one with its own namespace declaration, exactly as written.
    const std::string signed_info = signed_info_esperado(id, resumo);
    // In the document, SignedInfo has no xmlns of its own because it inherits Signature's. The
    // bytes signed are still the canonical form with the declaration.
    const std::string embutido = "<SignedInfo>" + signed_info.substr(signed_info.find('>') + 1);
    EXPECT_NE(assinatura.find(embutido + "<SignatureValue>"), std::string::npos);
    const std::string valor = entre(assinado, "SignatureValue");
    EXPECT_EQ(valor, pelo_openssl("dgst -sha1 -sign '" + chaves_->chave_pem.string() + "'", signed_info));
    // 344 base64 characters encode 256 bytes, the size of a signature from a 2048-bit RSA key.
    EXPECT_EQ(valor.size(), 344u);

    // KeyInfo holds the leaf only, as DER on one line.
    const auto der = teste::executar("openssl x509 -in '" + chaves_->certificado_pem.string() +
                                     "' -outform DER | openssl base64 -A");
    EXPECT_EQ(entre(assinado, "X509Data"), "<X509Certificate>" + der.texto + "</X509Certificate>");
}

TEST_F(AssinarXml, FailuresInTheOrderOfTheSteps) {
    const std::string bom = "<r xmlns=\"" + NS + "\"><infDPS Id=\"X\"><a>1</a></infDPS></r>";
    // An EC key that does exist but cannot make the RSA-SHA1 signature.
    const ChavePrivada curva(EVP_EC_gen("P-256"));
    ASSERT_TRUE(curva);
    struct Caso {
        const char* nome;
        std::string xml;
        EVP_PKEY* chave;
        const char* esperado;
    } casos[] = {
        {"line feed after the name", "<r><infDPS\nId=\"X\"><a>1</a></infDPS></r>", nullptr,
         "XML sem o elemento a assinar."},
        {"no element", "<r><infPedReg Id=\"X\"></infPedReg></r>", nullptr, "XML sem o elemento a assinar."},
        {"no end tag", "<r><infDPS Id=\"X\"><a>1</a></r>", nullptr, "XML sem o fim do elemento."},
        {"end tag before the start", "<r></infDPS><infDPS Id=\"X\"></r>", nullptr, "XML sem o fim do elemento."},
        {"Id in single quotes", "<r><infDPS Id='X'><a>1</a></infDPS></r>", nullptr, "Elemento sem Id."},
        {"no key", bom, nullptr, "Chave do certificado inválida."},
        {"EC key", bom, curva.get(), "Chave do certificado inválida."},
    };
    for (const Caso& caso : casos) {
        EXPECT_EQ(teste::erro_de([&] { assinar_xml(caso.xml, "infDPS", caso.chave, chaves_->certificado.get()); }),
                  caso.esperado)
            << caso.nome;
    }
}

// The certificate's public key has no private part. The error must be a real, non-empty message
// that differs from both the no-error marker and the generic invalid-key sentence.
TEST_F(AssinarXml, AKeyWithoutItsPrivatePartFailsWithOpensslsReason) {
    const std::unique_ptr<FILE, int (*)(FILE*)> arquivo(std::fopen(chaves_->certificado_pem.c_str(), "r"),
                                                         std::fclose);
    const CertificadoX509 certificado(PEM_read_X509(arquivo.get(), nullptr, nullptr, nullptr));
    ASSERT_TRUE(certificado);
    EVP_PKEY* publica = X509_get0_pubkey(certificado.get());
    const std::string erro =
        teste::erro_de([&] { assinar_xml("<r><infDPS Id=\"X\"></infDPS></r>", "infDPS", publica, certificado.get()); });
    EXPECT_NE(erro, "(sem erro)");
    EXPECT_FALSE(erro.empty());
    EXPECT_NE(erro, "Chave do certificado inválida.");
}

// The Id value ends at the next double quote or the next "Id=", whichever comes first.
// "abId=\"c\"" gives "ab", and an empty value gives the URI "#".
TEST_F(AssinarXml, TheIdentifierEndsAtTheQuoteOrTheNextIdAndMayBeEmpty) {
    struct Caso {
        std::string elemento, uri;
    } casos[] = {
        {"<infDPS Id=\"abc\" x=\"1\"></infDPS>", "#abc"},
        {"<infDPS Id=\"\"></infDPS>", "#"},
        {"<infDPS Id=\"abId=\"c\"></infDPS>", "#ab"},
    };
    for (const Caso& caso : casos) {
        const std::string assinado = assinar("<r>" + caso.elemento + "</r>", "infDPS");
        EXPECT_NE(assinado.find("<Reference URI=\"" + caso.uri + "\">"), std::string::npos) << caso.elemento;
    }
}

}  // namespace
}  // namespace quintara
