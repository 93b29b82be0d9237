/*
 * Turns a query into folded words and a document's Markdown into plain text for matching, then
 * cuts a snippet around the first match. fazer_trecho needs its folded text to be the fold of the
 * cleaned one: it finds matches in the folded text, counts the characters before them, and takes
 * that many characters from the cleaned text. Positions are counted by skipping UTF-8 continuation
 * bytes, so a snippet never splits a multi-byte character.
 */
#include "pagina/busca_texto.hpp"

#include "comum/utf8.hpp"
#include "pagina/nomes.hpp"

#include <algorithm>

namespace quintara {

namespace {

// Snippet window in characters: 50 before the first match and up to 110 from it, or the first 140
// when nothing matches.
constexpr std::size_t ANTES = 50, DEPOIS = 110, SEM_ACHADO = 140;
constexpr std::string_view RETICENCIAS = "…";

// A continuation byte has the form 10xxxxxx; every other byte starts a character.
bool continuacao(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Byte offset of character number `n` (or the end).
std::size_t byte_do_caractere(std::string_view texto, std::size_t n) {
    std::size_t i = 0;
    // Each step passes one lead byte and then its continuation bytes; an n past the text's length
    // stops at texto.size().
    while (i < texto.size() && n > 0) {
        ++i;
        while (i < texto.size() && continuacao(texto[i])) ++i;
        --n;
    }
    return i;
}

// The pieces between runs of white space.
std::vector<std::string_view> pedacos(std::string_view texto) {
    std::vector<std::string_view> lista;
    std::size_t inicio = 0, i = 0;
    while (i < texto.size()) {
        // A run of white space ends the current piece, and the piece is kept only if it is not
        // empty.
        if (const std::size_t espaco = espaco_no_inicio(texto.substr(i))) {
            if (i > inicio) lista.push_back(texto.substr(inicio, i - inicio));
            i += espaco;
            inicio = i;
        } else {
            ++i;
        }
    }
    // The last piece, when the text does not end in white space.
    if (i > inicio) lista.push_back(texto.substr(inicio, i - inicio));
    return lista;
}

// Drops each span from "![" through the first ")" after it, if "](" lies between them. Otherwise
// the "![" is kept as is and the scan resumes right after it.
std::string sem_links_de_imagem(std::string_view texto) {
    std::string saida;
    saida.reserve(texto.size());
    std::size_t i = 0;
    while (true) {
        const std::size_t abre = texto.find("![", i);
        if (abre == std::string_view::npos) break;
        saida.append(texto.substr(i, abre - i));
        const std::size_t fecha = texto.find(')', abre + 2);
        if (fecha != std::string_view::npos && texto.substr(abre, fecha - abre).find("](") != std::string_view::npos) {
            i = fecha + 1;
        } else {
            saida.append("![");
            i = abre + 2;
        }
    }
    saida.append(texto.substr(i));
    return saida;
}

}  // namespace

std::vector<std::string> palavras_da_busca(std::string_view termo) {
    std::vector<std::string> palavras;
    const std::string dobrado = normalizar_busca(termo);
    for (std::string_view pedaco : pedacos(dobrado)) palavras.emplace_back(pedaco);
    return palavras;
}

std::size_t contar_caracteres(std::string_view texto) {
    return static_cast<std::size_t>(std::count_if(texto.begin(), texto.end(), [](char c) { return !continuacao(c); }));
}

std::string limpar_texto_da_busca(std::string_view markdown) {
    std::string texto = sem_links_de_imagem(markdown);
    for (char& c : texto) {
        switch (c) {
            // Marks become spaces rather than vanishing, so the words on either side stay apart;
            // the join below merges the extra blanks.
            case '#': case '*': case '=': case '_': case '>': case '`': case '|': case '\\': c = ' '; break;
            default: break;
        }
    }
    std::string limpo;
    limpo.reserve(texto.size());
    // Joins the pieces with single spaces, which also drops leading and trailing white space.
    for (std::string_view pedaco : pedacos(texto)) {
        if (!limpo.empty()) limpo += ' ';
        limpo.append(pedaco);
    }
    return limpo;
}

bool ocorre_em_algum(std::string_view palavra, std::initializer_list<std::string_view> dobrados) {
    return std::any_of(dobrados.begin(), dobrados.end(),
                       [&](std::string_view d) { return d.find(palavra) != std::string_view::npos; });
}

std::string fazer_trecho(std::string_view limpo, std::string_view dobrado, const std::vector<std::string>& palavras) {
    if (limpo.empty()) return "";
    const std::size_t total = contar_caracteres(limpo);
    std::size_t primeiro = std::string_view::npos;  // byte offset in the folded text
    // npos is the largest size_t, so min keeps the earliest offset of any word, and it stays npos
    // only when no word occurs.
    for (const std::string& palavra : palavras) primeiro = std::min(primeiro, dobrado.find(palavra));
    std::string trecho;
    if (primeiro == std::string_view::npos) {
        trecho.append(limpo.substr(0, byte_do_caractere(limpo, SEM_ACHADO)));
        if (total > SEM_ACHADO) trecho.append(RETICENCIAS);
        return trecho;
    }
    // Folding keeps the number of characters, so a character position in the folded text is
    // the same position in the cleaned one.
    const std::size_t p = contar_caracteres(dobrado.substr(0, primeiro));
    // Example: a match at character 200 of 400 gives de = 150 and ate = 310, with an ellipsis on
    // both sides; a match at character 30 gives de = 0 and no leading ellipsis.
    const std::size_t de = p > ANTES ? p - ANTES : 0, ate = std::min(p + DEPOIS, total);
    const std::size_t byte_de = byte_do_caractere(limpo, de);
    if (p > ANTES) trecho.append(RETICENCIAS);
    // The length is measured from byte_de, so ate - de counts characters from the window's start.
    trecho.append(limpo.substr(byte_de, byte_do_caractere(limpo.substr(byte_de), ate - de)));
    if (p + DEPOIS < total) trecho.append(RETICENCIAS);
    return trecho;
}

}  // namespace quintara
