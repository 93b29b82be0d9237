#include "lib/janelas_de_documento.hpp"

namespace quintara {

// The host's window facility is not part of the program yet: no window can be open.
void fechar_janela_do_documento(std::string_view) {}

void fechar_janelas_da_pasta_movida(const std::filesystem::path&, const std::filesystem::path&, std::string_view) {}

}  // namespace quintara
