/*
 * Builds the shown recovery code from random bytes, and reduces a typed code to the text the key
 * is derived from.
 */
#include "cripto/codigo_recuperacao.hpp"

namespace quintara {

static_assert(ALFABETO_CODIGO.size() == 32);

std::string montar_codigo(const std::array<std::uint8_t, TAMANHO_CODIGO>& bytes) {
    std::string codigo;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A dash before characters 4, 8, 12, 16 and 20 gives six groups of four.
        if (i > 0 && i % 4 == 0) codigo += '-';
        // Only the low five bits count: byte 65 gives 65 & 31 = 1, the letter B.
        codigo += ALFABETO_CODIGO[bytes[i] & 31];  // 256 is a multiple of 32: every letter equally likely
    }
    return codigo;
}

std::string normalizar_codigo(std::string_view digitado) {
    std::string codigo;
    for (char c : digitado) {
        if (c >= 'a' && c <= 'z') {
            // Only ASCII a to z are raised; the bytes of multi-byte UTF-8 letters match no branch
            // and are dropped.
            codigo += static_cast<char>(c - 'a' + 'A');
        } else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            codigo += c;
        }
    }
    return codigo;
}

}  // namespace quintara
