/*
 * Opens a web address through the system's browser handler, run through principal::executar.
 */
#include "host/navegador_gtk.hpp"

#include "host/principal.hpp"
#include "sistema/navegador_gio.hpp"

namespace quintara {

void NavegadorGtk::abrir(const std::string& endereco) {
    principal::executar([&] { navegador_do_sistema().abrir(endereco); });
}

}  // namespace quintara
