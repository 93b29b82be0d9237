#pragma once
// New files under free names: "<base><extension>", else "<base> 2<extension>", "<base> 3…", the
// number before the extension. The name is claimed by creating it exclusively, so two writers
// that pick a name at the same moment (a document made from a template on a worker thread while
// the user makes one by hand) never end on the same file.

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace quintara {

// Creates the first free candidate empty and returns its path. A candidate counts as taken when
// anything is there (a file, a folder, a dangling link). Each candidate's base is cut, at a whole
// character, as far as its number, its extension and `reserva` more bytes (a suffix its writer
// adds, such as the temporary ".salvando") need for the whole to be a file name; a name that
// fits is used unchanged. Throws Erro with the system's description when the folder cannot take
// a new file.
std::filesystem::path criar_arquivo_livre(const std::filesystem::path& pasta, std::string_view base,
                                          std::string_view extensao, std::size_t reserva = 0);

// Claims a free name as above and writes `bytes` there through gravar_arquivo_cofre (sealed in a
// protected vault). When the write fails, the empty claim is removed and the write's error is
// thrown: no empty file is left under the name.
std::filesystem::path gravar_arquivo_livre_cofre(const std::filesystem::path& pasta_cofre,
                                                 const std::filesystem::path& pasta, std::string_view base,
                                                 std::string_view extensao, std::string_view bytes);

}  // namespace quintara
