#include "comum/erro.hpp"

#include <cstring>

namespace quintara {

std::string texto_do_sistema(int codigo) {
    char espaco[256];
    // GNU strerror_r returns the message, which may or may not live in our buffer.
    return strerror_r(codigo, espaco, sizeof espaco);
}

}  // namespace quintara
