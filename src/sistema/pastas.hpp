#pragma once
// Where this user's settings live.

#include <filesystem>

namespace quintara {

// $XDG_CONFIG_HOME (when set to an absolute path), else $HOME/.config. Throws Erro when
// neither can be found.
std::filesystem::path pasta_de_configuracao_do_usuario();

}  // namespace quintara
