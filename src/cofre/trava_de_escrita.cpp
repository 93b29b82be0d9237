/*
 * A function-local static mutex, built on first call and shared by every caller in the process.
 */
#include "cofre/trava_de_escrita.hpp"

namespace quintara {

std::unique_lock<std::recursive_mutex> travar_escritas_do_cofre() {
    static std::recursive_mutex escritas_do_cofre;
    return std::unique_lock(escritas_do_cofre);
}

}  // namespace quintara
