#pragma once
// UTF-8 text from bytes the system hands us (file names may hold any bytes).

#include <filesystem>
#include <string>
#include <string_view>

namespace quintara {

// The bytes with every ill-formed UTF-8 sequence replaced by U+FFFD (one per maximal invalid
// subpart, as the Unicode standard recommends).
std::string corrigir_utf8(std::string_view bytes);

// The byte length of the Unicode White_Space character at the start of `texto`, or 0.
std::size_t espaco_no_inicio(std::string_view texto);

// The text without Unicode White_Space at either end.
std::string aparar_espacos(std::string_view texto);

// A path as text: its bytes as UTF-8, ill-formed sequences replaced by U+FFFD.
std::string texto_do_caminho(const std::filesystem::path& caminho);

}  // namespace quintara
