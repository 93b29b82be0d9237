/*
 * Checks montar_xml_cancelamento byte for byte. The event from base() must give the hand-written
 * BASE, and each case changes one field and expects BASE with one piece replaced through base_com.
 * Every output is also checked to be well-formed and already in canonical form. Separate tests
 * show that the numbers ignore a Brazilian locale and that the Id joins PRE, the access key and
 * the event type 101101. The timestamp is passed in, so the output does not depend on the clock.
 */
#include "nfse/evento_cancelamento.hpp"

#include "nfse/xml_de_teste.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <locale>

namespace quintara {
namespace {

// A 50-character access key; with PRE before it and 101101 after it, the Id comes to 59
// characters.
const std::string CHAVE = "23044002211222333000181000000000000000042260300001";

// The CNPJ is given with punctuation, and BASE expects only its 14 digits in CNPJAutor.
EventoCancelamento base() {
    return {.chave_acesso = CHAVE,
            .cnpj = "11.222.333/0001-81",
            .ambiente = 2,
            .motivo = 1,
            .justificativa = "Erro na emissão da nota"};
}

// The event of base(), written out by hand.
const std::string BASE =
    R"(<pedRegEvento xmlns="http://www.sped.fazenda.gov.br/nfse" versao="1.01">)"
    R"(<infPedReg Id="PRE23044002211222333000181000000000000000042260300001101101">)"
    "<tpAmb>2</tpAmb><verAplic>Ruzud-QN-0.1.0</verAplic><dhEvento>2026-03-10T08:59:00-03:00</dhEvento>"
    "<CNPJAutor>11222333000181</CNPJAutor><chNFSe>23044002211222333000181000000000000000042260300001</chNFSe>"
    "<e101101><xDesc>Cancelamento de NFS-e</xDesc><cMotivo>1</cMotivo><xMotivo>Erro na emissão da nota</xMotivo>"
    "</e101101></infPedReg></pedRegEvento>";

// Returns BASE with the first occurrence of `de` replaced. When `de` is absent it returns a
// message naming it, so the test fails and shows which piece went missing.
std::string base_com(const std::string& de, const std::string& para) {
    std::string texto = BASE;
    const std::size_t onde = texto.find(de);
    if (onde == std::string::npos) return "(peça ausente na base: " + de + ")";
    return texto.replace(onde, de.size(), para);
}

TEST(MontarXmlCancelamento, EveryCaseByteForByte) {
    // 250 letters, three spaces and " fim do texto". Folding makes 263 characters. The expected
    // 250 m plus " fim" (254 characters) shows that the 255-character cut lands on the space after
    // "fim", which is not kept.
    const std::string motivo_longo = std::string(250, 'm') + "   fim do texto";
    struct Caso {
        const char* nome;
        std::function<void(EventoCancelamento&)> mudar;
        std::string esperado;
    } casos[] = {
        {"restricted production", [](EventoCancelamento&) {}, BASE},
        {"production", [](EventoCancelamento& e) { e.ambiente = 1; }, base_com("<tpAmb>2", "<tpAmb>1")},
        {"environment 0", [](EventoCancelamento& e) { e.ambiente = 0; }, base_com("<tpAmb>2", "<tpAmb>0")},
        {"reason 9", [](EventoCancelamento& e) { e.motivo = 9; }, base_com("<cMotivo>1", "<cMotivo>9")},
        {"no CNPJ from the platform", [](EventoCancelamento& e) { e.cnpj = ""; },
         base_com("<CNPJAutor>11222333000181", "<CNPJAutor>")},
        {"justification trimmed, folded and escaped",
         [](EventoCancelamento& e) { e.justificativa = "\u00A0 Nota  <errada>\r\n& \u201Cduplicada\u201D\t "; },
         base_com("Erro na emissão da nota", "Nota &lt;errada&gt; &amp; \"duplicada\"")},
        {"justification cut to 255 after folding",
         [&](EventoCancelamento& e) { e.justificativa = motivo_longo; },
         base_com("Erro na emissão da nota", std::string(250, 'm') + " fim")},
        {"justification of dropped characters only",
         [](EventoCancelamento& e) {
             // Emoji, ellipses and Chinese characters are all dropped rather than replaced,
             // leaving an empty xMotivo.
             e.justificativa = "\U0001F600\U0001F600\u2026\u2026\u2026\u4E2D\u6587\u4E2D\u6587";
         },
         base_com("<xMotivo>Erro na emissão da nota</xMotivo>", "<xMotivo></xMotivo>")},
    };
    for (const Caso& caso : casos) {
        EventoCancelamento evento = base();
        caso.mudar(evento);
        const std::string xml = montar_xml_cancelamento(evento, "2026-03-10T08:59:00-03:00");
        EXPECT_EQ(xml, caso.esperado) << caso.nome;
        EXPECT_TRUE(teste::bem_formado(xml)) << caso.nome;
        // The output must equal its own canonical form, so canonicalization changes nothing in it.
        EXPECT_EQ(teste::forma_canonica(xml), xml) << caso.nome;
    }
}

// GTK sets the user's locale; numbers in the event must not follow it.
TEST(MontarXmlCancelamento, TheBrazilianLocaleChangesNothing) {
    // Keeps the current C locale name so it can be restored at the end.
    const std::string anterior = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "pt_BR.UTF-8"), nullptr) << "scripts/bootstrap generates pt_BR.UTF-8";
    // std::locale::global returns the previous global locale, which is put back afterwards.
    const std::locale global = std::locale::global(std::locale("pt_BR.UTF-8"));
    EventoCancelamento evento = base();
    evento.ambiente = 1;
    evento.motivo = 9;
    EXPECT_EQ(montar_xml_cancelamento(evento, "2026-03-10T08:59:00-03:00"),
              base_com("<tpAmb>2", "<tpAmb>1").replace(BASE.find("<cMotivo>1"), 10, "<cMotivo>9"));
    std::locale::global(global);
    std::setlocale(LC_ALL, anterior.c_str());
}

TEST(MontarXmlCancelamento, TheIdIsPreTheKeyAndTheEventType) {
    const std::string xml = montar_xml_cancelamento(base(), "2026-03-10T08:59:00-03:00");
    const std::string id = "PRE" + CHAVE + "101101";
    // 3 + 50 + 6 = 59.
    EXPECT_EQ(id.size(), 59u);
    EXPECT_NE(xml.find("<infPedReg Id=\"" + id + "\">"), std::string::npos);
    EXPECT_NE(xml.find("<chNFSe>" + CHAVE + "</chNFSe>"), std::string::npos);
}

}  // namespace
}  // namespace quintara
