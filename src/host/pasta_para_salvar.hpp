#pragma once
// The folder a save dialog opens in. Left to itself the toolkit opens it in the folder the program
// was started from (a terminal's, a launcher's, the build's), where the user neither looks nor
// means to keep anything. It opens instead in the desktop's own folder for the file's kind, as the
// toolkit names it (the XDG user folders, "Imagens" and "Documentos" on a Brazilian desktop):
// pictures for an image, documents for anything else; in the home folder when the desktop names
// none or the one it names is not there.

#include <filesystem>
#include <string_view>

namespace quintara {

std::filesystem::path pasta_para_salvar(std::string_view nome);

}  // namespace quintara
