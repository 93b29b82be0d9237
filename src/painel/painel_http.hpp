#pragma once
// The command through which the panel window reaches the platform.

#include "comum/comando.hpp"

namespace quintara {

Resposta painel_http(const Argumentos& argumentos);  // → RespostaPainel, or the relay's sentence

}  // namespace quintara
