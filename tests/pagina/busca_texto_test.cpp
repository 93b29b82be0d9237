/*
 * Checks the search-text helpers. Query words are split on any whitespace and folded to lowercase
 * without accents. Markdown is stripped of image links and formatting marks before searching. A
 * snippet is cut around the earliest match, counting characters rather than bytes.
 */
#include "pagina/busca_texto.hpp"
#include "pagina/nomes.hpp"

#include <gtest/gtest.h>

namespace quintara {
namespace {

// Chains the three steps in the order the snippet needs: clean the Markdown once, fold that
// cleaned text, then cut from the cleaned text while finding the query words in the folded copy.
std::string trecho_de(const std::string& markdown, const std::string& termo) {
    const std::string limpo = limpar_texto_da_busca(markdown);
    return fazer_trecho(limpo, normalizar_busca(limpo), palavras_da_busca(termo));
}

TEST(BuscaTexto, QueryWords) {
    EXPECT_EQ(palavras_da_busca("  Evolução\u00A0ACAO\n\tevolução "),
              (std::vector<std::string>{"evolucao", "acao", "evolucao"}));
    EXPECT_TRUE(palavras_da_busca(" \u3000 ").empty());
    EXPECT_EQ(contar_caracteres("aç…"), 3u);
}

TEST(BuscaTexto, Cleaning) {
    const std::pair<std::string, std::string> casos[] = {
        {"![foto](anexos/a.png) texto", "texto"},
        {"![foto] (anexos/a.png) texto", "![foto] (anexos/a.png) texto"},
        {"a ![sem fim", "a ![sem fim"},
        {"![x)](y) z", "![x)](y) z"},  // only the first ")" counts, and "](" is not before it
        {"# Título\n\n**negrito** e _itálico_ `código` > citação | a\\b ==marca==",
         "Título negrito e itálico código citação a b marca"},
        {"[link](http://x) - ~til~ (p)", "[link](http://x) - ~til~ (p)"},
        {"  linhas\r\n\n  e\u2003espaços  ", "linhas e espaços"},
        {"", ""},
    };
    for (const auto& [markdown, esperado] : casos) EXPECT_EQ(limpar_texto_da_busca(markdown), esperado) << markdown;
}

TEST(BuscaTexto, SnippetAroundTheFirstMatch) {
    const std::string trinta(30, 'x'), cinquenta(50, 'y'), cinquenta_e_um(51, 'y');
    EXPECT_EQ(trecho_de(trinta + " alvo fim", "alvo"), trinta + " alvo fim");
    // Match at character 50: no leading ellipsis; at 51: one.
    EXPECT_EQ(trecho_de(cinquenta + "alvo", "alvo"), cinquenta + "alvo");
    // With 51 y's the match starts at character 51, so the snippet keeps the 50 characters before
    // it and marks the dropped one with a leading ellipsis.
    EXPECT_EQ(trecho_de(cinquenta_e_um + "alvo", "alvo"), "…" + std::string(50, 'y') + "alvo");
    // 110 characters from the match on; the tail ellipsis only when text remains.
    const std::string depois(106, 'z');
    EXPECT_EQ(trecho_de("alvo" + depois, "alvo"), "alvo" + depois);
    // "alvo" plus 106 z's is exactly 110 characters; the extra "w" lies past that window, so it is
    // replaced by the ellipsis.
    EXPECT_EQ(trecho_de("alvo" + depois + "w", "alvo"), "alvo" + depois + "…");
    // Characters, not bytes: accented letters before the match count once each.
    const std::string acentos = std::string("ç") + std::string("ã") + std::string(49, 'a');
    // Two accented letters plus 49 a's put the match at character 51, so only "ç" is dropped,
    // although each accented letter takes two bytes.
    EXPECT_EQ(trecho_de(acentos + "ALVO", "alvo"), "…ã" + std::string(49, 'a') + "ALVO");
    // The earliest match of any word decides.
    EXPECT_EQ(trecho_de("um dois tres", "tres dois"), "um dois tres");
}

TEST(BuscaTexto, SnippetWhenNoWordIsInTheText) {
    EXPECT_EQ(trecho_de(std::string(140, 'q'), "nada"), std::string(140, 'q'));
    // With no word found, the snippet is the first 140 characters of the text, plus an ellipsis
    // only when more text remains.
    EXPECT_EQ(trecho_de(std::string(141, 'q'), "nada"), std::string(140, 'q') + "…");
    EXPECT_EQ(trecho_de("", "nada"), "");
}

TEST(BuscaTexto, MatchesAnyFoldedText) {
    // True as soon as one folded text contains the word; the empty entry in the second case
    // matches nothing.
    EXPECT_TRUE(ocorre_em_algum("acao", {normalizar_busca("Relatório"), normalizar_busca("Ação"), ""}));
    EXPECT_FALSE(ocorre_em_algum("acao", {"relatorio", "", "ana"}));
}

}  // namespace
}  // namespace quintara
