#pragma once
// What another program offers on the clipboard or in a drag, read as the editor needs it: which of
// its contents count as image files, in which order, which image data to take, and the bytes of a
// file it names. Needs no display.

#include "comum/comando.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quintara {

inline constexpr std::string_view LISTA_DE_ENDERECOS = "text/uri-list";
inline constexpr std::string_view ARQUIVOS_COPIADOS = "x-special/gnome-copied-files";

// The addresses of a `text/uri-list` (one per line, CRLF or LF, "#" lines are comments) or of a
// file manager's copied files (`x-special/gnome-copied-files`: "copy" or "cut" on the first line,
// then one address per line), in their order.
std::vector<std::string> enderecos_oferecidos(std::string_view alvo, std::string_view conteudo);

// The local file a `file:` address names: no host or "localhost", percent escapes decoded.
// Nothing for any other scheme, another host or an address that does not decode.
std::optional<std::filesystem::path> arquivo_local(std::string_view endereco);

// The image files among `enderecos`, in their order: local files whose type, by their name, is an
// image's ("image/…"), whatever the core then makes of their bytes.
std::vector<std::filesystem::path> arquivos_de_imagem(const std::vector<std::string>& enderecos);

// The image files a drop hands the editor: those named by the list of addresses its drag carried
// (`text/uri-list`), only when the drag started in another program. A drag that started in this
// program (an image moved within the text) is the page's own, whatever it carries.
std::vector<std::filesystem::path> arquivos_soltos(bool arrasto_deste_programa, std::string_view enderecos);

// The target to ask for the files a paste offers: a list of addresses, else a file manager's
// copied files; nothing when it offers neither.
std::optional<std::string> alvo_dos_arquivos(const std::vector<std::string>& alvos);

// The target to ask for the image a paste offers as data, only when it offers no text: PNG, JPEG,
// GIF or WebP first (the core stores them as they come), else the first other "image/…" offered.
std::optional<std::string> alvo_da_imagem(const std::vector<std::string>& alvos);

// The bytes of a file offered by another program, read as a chosen image is: a regular file only
// (a folder gives the system's text, a pipe or a device is not read at all), at most one byte past
// the largest image the core stores, which is enough for the core to refuse it with its sentence.
// Throws Erro with the system's text when the file is gone or cannot be read.
Bytes ler_arquivo_oferecido(const std::filesystem::path& caminho);

// What the editor is given once every image of one paste or drop has answered, in their order:
// {"caminhos": [stored paths]} when all were stored, else {"erro": the first failure's sentence}
// (the images stored meanwhile stay in their folder).
Json entrega_das_imagens(const std::vector<Resposta>& respostas);

}  // namespace quintara
