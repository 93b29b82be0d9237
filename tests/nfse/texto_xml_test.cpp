#include "nfse/texto_xml.hpp"

#include <gtest/gtest.h>

namespace quintara {
namespace {

TEST(SoDigitos, KeepsOnlyAsciiDigits) {
    EXPECT_EQ(so_digitos("11.222.333/0001-81"), "11222333000181");
    EXPECT_EQ(so_digitos(""), "");
    EXPECT_EQ(so_digitos("٣ 4 ４ 5"), "45");  // Arabic-Indic and full-width digits are not ASCII
}

TEST(NormalizarTextoXml, MapsKeepsAndDropsByCharacter) {
    struct Caso {
        const char* entrada;
        const char* esperado;
    } casos[] = {
        {"a\u2013b\u2014c", "a-b-c"},
        {"\u2018x\u2019 \u201Cy\u201D", "'x' \"y\""},
        {"sem\u00A0quebra", "sem quebra"},
        {"ação é", "ação é"},
        {"Maria\tSilva", "MariaSilva"},  // a dropped tab leaves no space behind
        {"linha\r\nfim", "linha\nfim"},
        {"fim\u2026 \U0001F600!", "fim !"},
        {"\x01\x1F\x7F\u0085\u009F\u00FF", "\x7F\u0085\u009F\u00FF"},  // DEL and the C1 block stay
        {"ill\xC3(formed\xFF", "ill(formed"},
        {"\u0100\u20AC", ""},
    };
    for (const Caso& caso : casos) EXPECT_EQ(normalizar_texto_xml(caso.entrada), caso.esperado) << caso.entrada;
}

TEST(SoCaracteresDeDadosXml, LineFeedAndU0020ToU00FFOnly) {
    struct Caso {
        std::string_view texto;
        bool aceito;
    } casos[] = {
        {"", true},
        {"2026-03-10", true},
        {"a\nb &<>\"'", true},
        {"\u007F\u0080\u0085\u009F\u00A0\u00E7\u00FF", true},  // DEL and the C1 block are Latin-1 too
        {"2026-03-10\u0001", false},
        {std::string_view("2026\0", 5), false},
        {"a\tb", false},
        {"a\rb", false},
        {"\u0100", false},
        {"\u2013", false},  // normalising would map it; a value placed as received is not normalised
        {"\uFFFE", false},
        {"\U0001F600", false},
        {"\xC3(", false},  // ill-formed UTF-8
        {"\xFF", false},
    };
    for (const Caso& caso : casos) EXPECT_EQ(so_caracteres_de_dados_xml(caso.texto), caso.aceito) << caso.texto;
}

TEST(EscaparXml, AmpersandFirstCarriageReturnsRemovedQuotesKept) {
    EXPECT_EQ(escapar_xml("a<b & c>d\r\n"), "a&lt;b &amp; c&gt;d\n");
    EXPECT_EQ(escapar_xml("&amp;"), "&amp;amp;");
    EXPECT_EQ(escapar_xml("\"'"), "\"'");
    EXPECT_EQ(escapar_xml("&&<<"), "&amp;&amp;&lt;&lt;");
}

TEST(LimparTextoXml, FoldsCutsTrimsThenEscapes) {
    struct Caso {
        const char* entrada;
        std::size_t n;
        const char* esperado;
    } casos[] = {
        {"  Maria   da  Silva ", 300, "Maria da Silva"},
        {"R&D", 2, "R&amp;"},  // the cut comes before the escaping
        {"ab cd", 3, "ab"},    // the space at the cut is trimmed
        {"Ruzud-QN-0.1.0", 20, "Ruzud-QN-0.1.0"},
        {"a\n\n b\u0085c\u00A0\u00A0d", 300, "a b c d"},
        {"ééé", 2, "éé"},  // characters, not bytes
        {"\t\u2026 ", 15, ""},
        {"x\ty", 300, "xy"},
        {"<a>", 1, "&lt;"},
    };
    for (const Caso& caso : casos) {
        EXPECT_EQ(limpar_texto_xml(caso.entrada, caso.n), caso.esperado) << caso.entrada << " / " << caso.n;
    }
}

TEST(AcrescentarElemento, NeverSelfClosing) {
    std::string xml = "<a>";
    acrescentar_elemento(xml, "vazio", "");
    acrescentar_elemento(xml, "b", "1");
    EXPECT_EQ(xml, "<a><vazio></vazio><b>1</b>");
}

}  // namespace
}  // namespace quintara
