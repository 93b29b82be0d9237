#pragma once
// The text rules of the invoice documents, which are written as text with no XML library: every
// value from the platform or the user passes through here before it stands between two tags, so
// that the document holds no markup from the data, no carriage return, and only the characters
// U+000A and U+0020..U+00FF from the data. Lengths count Unicode characters, not bytes.

#include <cstddef>
#include <string>
#include <string_view>

namespace quintara {

// The ASCII digits of the text, in order; every other character (other scripts' digits too) goes.
std::string so_digitos(std::string_view texto);

// En and em dashes become "-", curved quotes straight ones, the no-break space a space; the line
// feed and U+0020..U+00FF stay; everything else (tab, carriage return, other control characters,
// every character above U+00FF) is dropped without a trace. Ill-formed UTF-8 is dropped too.
std::string normalizar_texto_xml(std::string_view texto);

// Whether the text is well-formed UTF-8 holding only the line feed and U+0020..U+00FF, the
// characters the documents take from the data: a value placed as received must pass it.
bool so_caracteres_de_dados_xml(std::string_view texto);

// "&", "<" and ">" as entities, in that order so that no entity is escaped twice; carriage
// returns removed. Quotes stay: these texts never stand in attribute values.
std::string escapar_xml(std::string_view texto);

// Normalised, white-space runs folded to one space and trimmed, cut to its first `n` characters,
// trimmed again and escaped. The cut comes before the escaping, so the result may be longer.
std::string limpar_texto_xml(std::string_view texto, std::size_t n);

// Appends the element: start tag, content, end tag, even when the content is empty (never the
// self-closing form, which the documents do not use).
void acrescentar_elemento(std::string& xml, std::string_view nome, std::string_view conteudo);

// The first `n` characters of well-formed UTF-8 text (all of it when shorter).
std::string_view primeiros_caracteres(std::string_view texto, std::size_t n);

}  // namespace quintara
