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

// The one rule for every name the vault gets: `nome` followed by `sufixo` (a month " (2024-05)",
// a free-name number " 2", an extension), `nome` cut by caber_no_nome so that the whole and
// `reserva` more bytes, which the name's writer appends later (the temporary ".salvando"), are
// a file name. `sufixo` is never cut.
std::string nome_com_sufixo(std::string_view nome, std::string_view sufixo, std::size_t reserva = 0);

// A file name kept within the limit with `reserva` more bytes, its extension (from its last "."
// on, when one is there after the first byte) kept and the part before it cut; a name with no
// room left beside its extension is cut whole. A name that fits is returned unchanged.
std::string caber_com_extensao(std::string_view nome, std::size_t reserva);

}  // namespace quintara
