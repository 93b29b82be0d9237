/*
 * Folds letter case without consulting the locale: the ASCII helpers change only A to Z and leave
 * every other byte, UTF-8 included, as it is, while minuscula_simples maps a single code point.
 */
#include "comum/caixa.hpp"

#include <glib.h>

namespace quintara {

char minuscula_ascii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string minusculas_ascii(std::string_view texto) {
    std::string saida(texto);
    for (char& c : saida) c = minuscula_ascii(c);
    return saida;
}

bool iguais_sem_caixa_ascii(std::string_view a, std::string_view b) {
    // Folding keeps each byte in place, so different lengths never match.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (minuscula_ascii(a[i]) != minuscula_ascii(b[i])) return false;
    }
    return true;
}

char32_t minuscula_simples(char32_t c) {
    // Each range moves by a fixed offset, for example 0x2160 to 0x2170 and 0x24B6 to 0x24D0,
    // before GLib is asked.
    if (c >= 0x2160 && c <= 0x216F) return c + 0x10;
    if (c >= 0x24B6 && c <= 0x24CF) return c + 0x1A;
    return g_unichar_tolower(static_cast<gunichar>(c));
}

}  // namespace quintara
