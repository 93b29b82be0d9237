/*
 * Holds one process-wide set of services, replaced whole by instalar_servicos; the credential and
 * dialog accessors throw logic_error while their member is unset.
 */
#include "lib/servicos.hpp"

#include <stdexcept>

namespace quintara {

namespace {
Servicos instalados;
}

void instalar_servicos(const Servicos& novos) {
    instalados = novos;
}

const Servicos& servicos() {
    return instalados;
}

Credenciais& credenciais() {
    if (!instalados.credenciais) throw std::logic_error("credential store not installed");
    return *instalados.credenciais;
}

Dialogos& dialogos() {
    if (!instalados.dialogos) throw std::logic_error("file dialogs not installed");
    return *instalados.dialogos;
}

}  // namespace quintara
