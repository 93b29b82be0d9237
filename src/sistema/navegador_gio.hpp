#pragma once
// Web addresses open with the desktop's default handler for their scheme (GIO), never through a
// shell.

#include "sistema/navegador.hpp"

namespace quintara {

// The system's opener. Callable from any thread that GIO may spawn from.
Navegador& navegador_do_sistema();

}  // namespace quintara
