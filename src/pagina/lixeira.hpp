#pragma once
// Deleting a vault item: never destroyed, always recoverable.

#include <filesystem>

namespace quintara {

// Hands the item (file or folder) to the desktop's trash; when the trash refuses it, moves it
// to <vault>/.lixeira/<local time %Y-%m-%d_%H-%M-%S>/<its vault-relative path>, as it is.
// Throws Erro with the system's text when both fail; the item then stays where it was.
void mover_para_lixeira(const std::filesystem::path& pasta_cofre, const std::filesystem::path& item);

}  // namespace quintara
