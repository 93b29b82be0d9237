#pragma once
// The text side of the search: query words, the cleaning of a document's Markdown, the match
// test and the snippet around the first match. No files here.

#include <string>
#include <string_view>
#include <vector>

namespace quintara {

// The folded query split at Unicode white space; a word given twice counts twice.
std::vector<std::string> palavras_da_busca(std::string_view termo);

// Unicode scalar values in UTF-8 text.
std::size_t contar_caracteres(std::string_view texto);

// Drops image links, turns the marks # * = _ > ` | \ into spaces and collapses white space.
std::string limpar_texto_da_busca(std::string_view markdown);

// Whether `palavra` occurs in any of the folded texts.
bool ocorre_em_algum(std::string_view palavra, std::initializer_list<std::string_view> dobrados);

// The snippet of the cleaned text around the first match of any word in its folded form;
// the first 140 characters when no word occurs in it.
std::string fazer_trecho(std::string_view limpo, std::string_view dobrado, const std::vector<std::string>& palavras);

}  // namespace quintara
