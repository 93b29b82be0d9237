#pragma once
// The rule that turns user text into a safe file or folder name.

#include <cstddef>
#include <string>
#include <string_view>

namespace quintara {

// In this order: "<", ">", ":", the double quote, "/", "\", "|", "?", "*" and the control
// characters (U+0000-U+001F, U+007F-U+009F) become spaces; runs of Unicode white space become
// one space; "." and " " are trimmed at both ends; the first 80 characters (scalar values) are
// kept, with no trim after the cut; nothing left gives "Sem nome". Letter case, reserved device
// names and whether the name is free are not this function's business. Never fails.
std::string limpar_nome_arquivo(std::string_view texto);

// The most bytes a file name may have on the file systems a vault lives on.
inline constexpr std::size_t MAIOR_NOME_EM_BYTES = 255;

// `nome` (UTF-8) cut after its last whole character that leaves room for `sufixos` more bytes
// within a file name: eighty characters of four bytes each do not fit, nor do fewer with a
// suffix such as ".md" and the temporary ".salvando". A name that fits is returned unchanged.
std::string caber_no_nome(std::string_view nome, std::size_t sufixos);

}  // namespace quintara
