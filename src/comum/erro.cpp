#include "comum/erro.hpp"

#include <cstring>
#include <new>

namespace quintara {

std::string texto_do_sistema(int codigo) {
    char espaco[256];
    // GNU strerror_r returns the message, which may or may not live in our buffer.
    return strerror_r(codigo, espaco, sizeof espaco);
}

std::string frase_da_falha(const std::exception& falha) {
    if (dynamic_cast<const std::bad_alloc*>(&falha)) {
        return "Faltou memória para concluir a tarefa. Feche outros programas e tente de novo.";
    }
    return falha.what();
}

}  // namespace quintara
