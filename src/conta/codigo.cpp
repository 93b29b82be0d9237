/*
 * Accepts an id only when its length is 1 to 40 and every byte is a hexadecimal digit of either
 * case or "-"; empty input fails.
 */
#include "conta/codigo.hpp"

namespace quintara {

bool validar_codigo(std::string_view codigo) {
    if (codigo.empty() || codigo.size() > 40) return false;
    for (char c : codigo) {
        const bool valido = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == '-';
        if (!valido) return false;
    }
    return true;
}

}  // namespace quintara
