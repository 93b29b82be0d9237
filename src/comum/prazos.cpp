/*
 * Holds the process-wide time-outs, read through prazos() and replaced through trocar_prazos().
 */
#include "comum/prazos.hpp"

namespace quintara {

namespace {
Prazos em_vigor;
}

const Prazos& prazos() {
    return em_vigor;
}

void trocar_prazos(const Prazos& novos) {
    em_vigor = novos;
}

}  // namespace quintara
