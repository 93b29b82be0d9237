#include "comum/caixa.hpp"

#include <glib.h>

namespace quintara {

char32_t minuscula_simples(char32_t c) {
    if (c >= 0x2160 && c <= 0x216F) return c + 0x10;
    if (c >= 0x24B6 && c <= 0x24CF) return c + 0x1A;
    return g_unichar_tolower(static_cast<gunichar>(c));
}

}  // namespace quintara
