/*
 * Checks montar_xml_dps, which writes a DadosDps and an emission time as a DPS XML document.
 * base() is a minimal production record and BASE the exact text it must produce. Each case in
 * casos() edits a copy of base() and gives its expected text as BASE with a few substrings
 * replaced, so a case shows only how it differs. The table is run under the current locale, under
 * pt_BR.UTF-8, and through well-formedness and canonical-form checks. A last test ties
 * so_caracteres_de_dados_xml to what stays well-formed.
 */
#include "nfse/dps.hpp"

#include "nfse/texto_xml.hpp"

#include "nfse/xml_de_teste.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <locale>

namespace quintara {
namespace {

// The same emission time goes to every build, so dhEmi in the expected text is fixed.
const char* const DATA_HORA = "2026-03-10T08:59:00-03:00";

// No inscricao_municipal, cod_trib_municipal, cod_nbs or rate is set, so BASE has none of their
// elements; the CNPJ, CPF and service code carry punctuation the writer reduces to digits.
DadosDps base() {
    DadosDps d;
    d.nfse_id = "0b7c6a52-7d1e-4f55-9a3e-2f6c1d8e9b10";
    d.ambiente = 1;
    d.serie = "1";
    d.ndps = "42";
    d.competencia = "2026-03-10";
    d.prestador.cnpj = "11.222.333/0001-81";
    d.prestador.municipio_ibge = "2304400";
    d.prestador.op_simples = 1;
    d.tomador = {.cpf = "123.456.789-09", .nome = "Maria da Silva"};
    d.servico.cod_trib_nacional = "04.16.01";
    d.servico.descricao = "Sessão de psicoterapia";
    d.valores.valor = 150;
    return d;
}

// The document of base(), written out by hand.
const std::string BASE =
    R"(<DPS xmlns="http://www.sped.fazenda.gov.br/nfse" versao="1.01">)"
    R"(<infDPS Id="DPS230440021122233300018100001000000000000042">)"
    "<tpAmb>1</tpAmb><dhEmi>2026-03-10T08:59:00-03:00</dhEmi><verAplic>Ruzud-QN-0.1.0</verAplic>"
    "<serie>1</serie><nDPS>42</nDPS><dCompet>2026-03-10</dCompet><tpEmit>1</tpEmit><cLocEmi>2304400</cLocEmi>"
    "<prest><CNPJ>11222333000181</CNPJ><regTrib><opSimpNac>1</opSimpNac><regEspTrib>0</regEspTrib></regTrib></prest>"
    "<toma><CPF>12345678909</CPF><xNome>Maria da Silva</xNome></toma>"
    "<serv><locPrest><cLocPrestacao>2304400</cLocPrestacao></locPrest>"
    "<cServ><cTribNac>041601</cTribNac><xDescServ>Sessão de psicoterapia</xDescServ></cServ></serv>"
    "<valores><vServPrest><vServ>150.00</vServ></vServPrest><trib>"
    "<tribMun><tribISSQN>1</tribISSQN><tpRetISSQN>1</tpRetISSQN></tribMun>"
    "<tribFed><piscofins><CST>00</CST><vPis>0</vPis><vCofins>0</vCofins><tpRetPisCofins>0</tpRetPisCofins>"
    "</piscofins></tribFed>"
    "<totTrib><vTotTrib><vTotTribFed>0</vTotTribFed><vTotTribEst>0</vTotTribEst><vTotTribMun>0</vTotTribMun>"
    "</vTotTrib></totTrib></trib></valores></infDPS></DPS>";

struct Troca {
    std::string de, para;
};

// BASE with each piece replaced once; a piece that is not there makes the fixture fail loudly.
std::string base_com(const std::vector<Troca>& trocas) {
    std::string texto = BASE;
    for (const Troca& troca : trocas) {
        // Only the first occurrence is replaced, so each piece must pick out the intended spot in
        // BASE, e.g. "<tpAmb>1" rather than "1".
        const std::size_t onde = texto.find(troca.de);
        // The marker becomes the expected value, so the case's comparison fails with the absent
        // piece in its message.
        if (onde == std::string::npos) return "(peça ausente na base: " + troca.de + ")";
        texto.replace(onde, troca.de.size(), troca.para);
    }
    return texto;
}

struct Caso {
    const char* nome;
    std::function<void(DadosDps&)> mudar;
    std::string esperado;
};

std::vector<Caso> casos() {
    // ambiente 2 adds finNFSe after tpEmit and writes cNBS before xDescServ, while ambiente 3
    // writes cNBS after it; an NBS code is kept only when it has exactly 9 digits, e.g.
    // "1.2345.67-89" gives 123456789.
    const std::string nbs_antes = "<cNBS>123456789</cNBS><xDescServ>";
    // The kept text is the & and these 1999 letters, 2000 characters, cut before escaping so the
    // longer &amp; does not count against the cut. Names are cut by characters: 299 x plus é is
    // 300, dropping "yz".
    const std::string mil_e_novecentos_a(1999, 'a');
    // The municipal code keeps its digits only if there are exactly 3. The registration is
    // trimmed, cut to 15 characters and left out when nothing remains. A number is stripped of
    // leading zeros, 0 giving an empty nDPS, while the Id ends in it padded to 15 digits. Amounts
    // are rounded to two decimals, e.g. 1234567.899 to 1234567.90. op_simples 3 adds regApTribSN
    // and, with a rate, replaces the totTrib block with pTotTribSN. The description turns CRLF
    // into LF, trims the ends, escapes markup, and turns dashes and curly quotes into ASCII.
    return {
        {"production, no optional codes", [](DadosDps&) {}, BASE},
        {"restricted production",
         [](DadosDps& d) { d.ambiente = 2; },
         base_com({{"<tpAmb>1", "<tpAmb>2"}, {"<tpEmit>1</tpEmit>", "<tpEmit>1</tpEmit><finNFSe>0</finNFSe>"}})},
        {"restricted production with NBS: cNBS first",
         [](DadosDps& d) { d.ambiente = 2, d.servico.cod_nbs = "1.2345.67-89"; },
         base_com({{"<tpAmb>1", "<tpAmb>2"},
                   {"<tpEmit>1</tpEmit>", "<tpEmit>1</tpEmit><finNFSe>0</finNFSe>"},
                   {"<xDescServ>", nbs_antes}})},
        {"environment 3: no finNFSe, cNBS after the description",
         [](DadosDps& d) { d.ambiente = 3, d.servico.cod_nbs = "123456789"; },
         base_com({{"<tpAmb>1", "<tpAmb>3"}, {"</xDescServ>", "</xDescServ><cNBS>123456789</cNBS>"}})},
        {"NBS of 8 digits left out", [](DadosDps& d) { d.servico.cod_nbs = "1.2345.678"; }, BASE},
        {"NBS of 10 digits left out", [](DadosDps& d) { d.servico.cod_nbs = "1234567890"; }, BASE},
        {"municipal code of 3 digits among others",
         [](DadosDps& d) { d.servico.cod_trib_municipal = "a1-2b3"; },
         base_com({{"</cTribNac>", "</cTribNac><cTribMun>123</cTribMun>"}})},
        {"municipal code of 2 digits left out", [](DadosDps& d) { d.servico.cod_trib_municipal = "12"; }, BASE},
        {"municipal code of 4 digits left out", [](DadosDps& d) { d.servico.cod_trib_municipal = "1234"; }, BASE},
        {"registration of white space left out", [](DadosDps& d) { d.prestador.inscricao_municipal = " \n "; }, BASE},
        {"registration of dropped characters left out",
         [](DadosDps& d) { d.prestador.inscricao_municipal = "\t\u2026\U0001F600"; }, BASE},
        {"registration cut to 15",
         [](DadosDps& d) { d.prestador.inscricao_municipal = " 1234567890 123456789"; },
         base_com({{"</CNPJ>", "</CNPJ><IM>1234567890 1234</IM>"}})},
        {"number with leading zeros",
         [](DadosDps& d) { d.ndps = "000123"; },
         base_com({{"000000000000042\"", "000000000000123\""}, {"<nDPS>42", "<nDPS>123"}})},
        {"number 0: an empty nDPS, the Id as received",
         [](DadosDps& d) { d.ndps = "0"; },
         base_com({{"000000000000042\"", "000000000000000\""}, {"<nDPS>42</nDPS>", "<nDPS></nDPS>"}})},
        {"description with CRLF, markup and trailing white space",
         [](DadosDps& d) { d.servico.descricao = "  Sessão 1\r\nR&D <x>  \r\n\r\n \t "; },
         base_com({{"Sessão de psicoterapia", "Sessão 1\nR&amp;D &lt;x&gt;"}})},
        {"description of 2001 characters cut before escaping",
         [mil_e_novecentos_a](DadosDps& d) { d.servico.descricao = "&" + mil_e_novecentos_a + "bc"; },
         base_com({{"Sessão de psicoterapia", "&amp;" + mil_e_novecentos_a}})},
        {"description keeps inner runs and line feeds",
         [](DadosDps& d) { d.servico.descricao = "a  \n\n  b\u2013\u201Cc\u201D\u0085\u007F\u0080d"; },
         base_com({{"Sessão de psicoterapia", "a  \n\n  b-\"c\"\u0085\u007F\u0080d"}})},
        {"taker's name escaped", [](DadosDps& d) { d.tomador.nome = "Ana <Bia>  & Co"; },
         base_com({{"Maria da Silva", "Ana &lt;Bia&gt; &amp; Co"}})},
        {"taker's name cut to 300",
         [](DadosDps& d) { d.tomador.nome = std::string(299, 'x') + "é" + "yz"; },
         base_com({{"Maria da Silva", std::string(299, 'x') + "é"}})},
        {"Simples with a rate",
         [](DadosDps& d) { d.prestador.op_simples = 3, d.valores.aliquota_simples = 4.5; },
         base_com({{"<opSimpNac>1</opSimpNac>", "<opSimpNac>3</opSimpNac><regApTribSN>1</regApTribSN>"},
                   {"<totTrib><vTotTrib><vTotTribFed>0</vTotTribFed><vTotTribEst>0</vTotTribEst>"
                    "<vTotTribMun>0</vTotTribMun></vTotTrib></totTrib>",
                    "<totTrib><pTotTribSN>4.50</pTotTribSN></totTrib>"}})},
        {"Simples without a rate",
         [](DadosDps& d) { d.prestador.op_simples = 3; },
         base_com({{"<opSimpNac>1</opSimpNac>", "<opSimpNac>3</opSimpNac><regApTribSN>1</regApTribSN>"}})},
        {"a rate outside the Simples is not written",
         [](DadosDps& d) { d.prestador.op_simples = 2, d.valores.aliquota_simples = 6; },
         base_com({{"<opSimpNac>1", "<opSimpNac>2"}})},
        {"amount 100", [](DadosDps& d) { d.valores.valor = 100; }, base_com({{"150.00", "100.00"}})},
        {"amount 1234.5", [](DadosDps& d) { d.valores.valor = 1234.5; }, base_com({{"150.00", "1234.50"}})},
        {"amount 0.1", [](DadosDps& d) { d.valores.valor = 0.1; }, base_com({{"150.00", "0.10"}})},
        {"amount 1234567.899", [](DadosDps& d) { d.valores.valor = 1234567.899; },
         base_com({{"150.00", "1234567.90"}})},
        {"negative amount", [](DadosDps& d) { d.valores.valor = -12.3; }, base_com({{"150.00", "-12.30"}})},
        {"competence escaped",
         [](DadosDps& d) { d.competencia = "2026-03<b>&\r"; },
         base_com({{"<dCompet>2026-03-10", "<dCompet>2026-03&lt;b&gt;&amp;"}})},
        {"digit texts reduced to digits, empty CPF",
         [](DadosDps& d) { d.tomador.cpf = "n/a", d.prestador.municipio_ibge = "23.044-00"; },
         base_com({{"<CPF>12345678909</CPF>", "<CPF></CPF>"}})},
    };
}

// Every case starts from a fresh base() with the same DATA_HORA and compares whole documents, so
// any difference, element order included, fails.
void conferir_tabela() {
    for (const Caso& caso : casos()) {
        DadosDps dados = base();
        caso.mudar(dados);
        const std::string xml = montar_xml_dps(dados, DATA_HORA);
        EXPECT_EQ(xml, caso.esperado) << caso.nome;
    }
}

TEST(MontarXmlDps, EveryCaseByteForByte) {
    conferir_tabela();
}

// GTK sets the user's locale, whose decimal separator is a comma in Brazil.
TEST(MontarXmlDps, TheBrazilianLocaleChangesNothing) {
    // The name is copied into a string because the pointer setlocale returns may be overwritten by
    // the next call.
    const std::string anterior = std::setlocale(LC_ALL, nullptr);
    // If the locale is missing, setlocale returns null without changing anything, so ending the
    // test here leaves no state to restore.
    ASSERT_NE(std::setlocale(LC_ALL, "pt_BR.UTF-8"), nullptr) << "scripts/bootstrap generates pt_BR.UTF-8";
    // Both the C and the C++ global locales are switched, since number formatting can go through
    // either.
    const std::locale global = std::locale::global(std::locale("pt_BR.UTF-8"));
    conferir_tabela();
    // EXPECT failures in the table do not return early, so both locales are always restored in
    // reverse order.
    std::locale::global(global);
    std::setlocale(LC_ALL, anterior.c_str());
}

TEST(MontarXmlDps, XmllintFindsEveryCaseWellFormedAndAlreadyCanonical) {
    for (const Caso& caso : casos()) {
        DadosDps dados = base();
        caso.mudar(dados);
        const std::string xml = montar_xml_dps(dados, DATA_HORA);
        EXPECT_TRUE(teste::bem_formado(xml)) << caso.nome;
        // Equality after canonicalization means the writer's own bytes are already in canonical
        // form.
        EXPECT_EQ(teste::forma_canonica(xml), xml) << caso.nome;
    }
}

// The three values placed as received are only escaped, so a character XML does not take would
// leave the document not XML at all: xmllint judges every competence the character check lets
// through, and the refused ones include each that would break the document.
TEST(MontarXmlDps, ACompetenceTheCharacterCheckAcceptsMakesAWellFormedDps) {
    // The values range from plain text to control characters, noncharacters, C1 codes and
    // characters beyond U+00FF. The test does not fix which ones the check accepts, only that no
    // accepted value breaks the document.
    const std::string_view valores[] = {
        "2026-03-10", "2026-03\n10 &<>\"'", "\u007F\u0085\u009F\u00A0\u00FF", "2026-03-10\u0001",
        "2026-03-10\x1B", "\uFFFE", "\uFFFF", "2026-03-10\t", "2026-03-10\u0100", "\U0001F600",
    };
    for (const std::string_view valor : valores) {
        DadosDps dados = base();
        dados.competencia = valor;
        const bool bem_formado = teste::bem_formado(montar_xml_dps(dados, DATA_HORA));
        // Accepted implies well-formed; equally, ill-formed implies refused.
        EXPECT_TRUE(bem_formado || !so_caracteres_de_dados_xml(valor)) << valor;
    }
}

}  // namespace
}  // namespace quintara
