#pragma once
// The rule that turns user text into a safe file or folder name.

#include <string>
#include <string_view>

namespace quintara {

// In this order: "<", ">", ":", the double quote, "/", "\", "|", "?", "*" and the control
// characters (U+0000-U+001F, U+007F-U+009F) become spaces; runs of Unicode white space become
// one space; "." and " " are trimmed at both ends; the first 80 characters (scalar values) are
// kept, with no trim after the cut; nothing left gives "Sem nome". Letter case, reserved device
// names and whether the name is free are not this function's business. Never fails.
std::string limpar_nome_arquivo(std::string_view texto);

}  // namespace quintara
