#include "sistema/pastas.hpp"

#include "comum/erro.hpp"

#include <cstdlib>

namespace quintara {

std::filesystem::path pasta_de_configuracao_do_usuario() {
    // A relative XDG_CONFIG_HOME is invalid by the base-directory rules and is ignored.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') return xdg;
    if (const char* casa = std::getenv("HOME"); casa && casa[0] == '/') {
        return std::filesystem::path(casa) / ".config";
    }
    throw Erro("Não encontrei a pasta de configurações do usuário (HOME não está definido).");
}

}  // namespace quintara
