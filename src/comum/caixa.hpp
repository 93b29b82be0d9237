#pragma once
// Lower case of one character, by the Unicode simple mapping, independent of the locale.

namespace quintara {

// GLib's mapping covers letters only; the Roman numerals and the circled capital letters are
// symbols with lower-case forms too, and are mapped here as well.
char32_t minuscula_simples(char32_t c);

}  // namespace quintara
