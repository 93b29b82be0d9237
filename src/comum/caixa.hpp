#pragma once
// Letter case, independent of the locale (GTK sets one): ASCII-only folding for names,
// extensions and protocol text, and the Unicode simple mapping of one character.

#include <string>
#include <string_view>

namespace quintara {

char minuscula_ascii(char c);
std::string minusculas_ascii(std::string_view texto);
bool iguais_sem_caixa_ascii(std::string_view a, std::string_view b);

// GLib's mapping covers letters only; the Roman numerals and the circled capital letters are
// symbols with lower-case forms too, and are mapped here as well.
char32_t minuscula_simples(char32_t c);

}  // namespace quintara
