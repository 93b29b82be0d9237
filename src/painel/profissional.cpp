/*
 * Picks whose patients are requested: a professional's own id, else the configured professional,
 * else the user's own id.
 */
#include "painel/profissional.hpp"

namespace quintara {

std::optional<std::string> escolher_profissional_painel(const Usuario& usuario, const Config& config) {
    if (usuario.papel == "profissional") return usuario.profissional_id;
    if (config.profissional) return config.profissional;
    return usuario.profissional_id;
}

}  // namespace quintara
