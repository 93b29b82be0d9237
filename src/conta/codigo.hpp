#pragma once
// The form of a platform id.

#include <string_view>

namespace quintara {

// 1 to 40 bytes, each a digit, "a"-"f", "A"-"F" or "-". Callers answer "Código inválido."
bool validar_codigo(std::string_view codigo);

}  // namespace quintara
