#pragma once
// The user's own templates: plain Markdown files in "Modelos/Meus modelos", never encrypted, so
// both commands work while a protected vault is locked. Neither ever replaces a file.

#include "comum/comando.hpp"

#include <string_view>

namespace quintara {

// `id`: copies that template's text to "<cleaned '<titulo> (meu)'>.md" (" 2", " 3", … before
// ".md" when taken). Answers the new file's vault-relative path. "Modelo não encontrado." when no
// template has the id.
Resposta copiar_modelo(const Argumentos& argumentos);

// `titulo`, `texto` (text or null): a new template "<cleaned titulo>.md" (numbered as above)
// holding `texto` as given, even empty, or for null the starter text with "{{titulo}}" made the
// trimmed title. "Digite o nome do modelo." for a blank title, with nothing created.
Resposta novo_modelo(const Argumentos& argumentos);

// The starter text: how fields are written, with a signature block.
extern const std::string_view TEXTO_INICIAL_DO_MODELO;

}  // namespace quintara
