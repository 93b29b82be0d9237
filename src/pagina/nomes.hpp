#pragma once
// What the screens read from a vault item's name: its date, its kind, and a folded form of
// text for searching without regard to case or Portuguese accents.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quintara {

// Lower case by each character's own mapping (the first character where the mapping has more),
// then à-ä, ç, è-ë, ì-ï, ñ, ò-ö, ù-ü to their base letters. One character out for each character
// in, so positions in the folded text are positions in the original.
std::string normalizar_busca(std::string_view texto);

// The same folding into `dobrado` (its contents replaced), for bytes that must be well-formed
// UTF-8: false, with `dobrado` unspecified, when they are not. One pass that validates and folds,
// for the search's whole documents.
bool normalizar_busca_valido(std::string_view bytes, std::string& dobrado);

// "YYYY-MM-DD" when the name starts with ten such characters followed by nothing or a space.
std::optional<std::string> prefixo_de_data(std::string_view nome);

// "imagem", "pdf", "evolucao", "anotacao" or "documento", from the file name alone.
std::string tipo_do_item(const std::filesystem::path& caminho);

// Display rank of a kind: evolucao 0, anotacao 1, documento 2, pdf 3, anything else 4.
std::uint8_t ordem_do_tipo(std::string_view tipo);

}  // namespace quintara
