#pragma once
// Images in the vault: PNG, JPEG, GIF and WebP pictures kept in a patient's folders, encrypted at
// rest like every vault file in a protected vault. They arrive through the open-files dialog or
// pasted into the editor, and the screens read them back as raw bytes.

#include "comum/comando.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quintara {

// The most bytes one image may have (25 MiB).
inline constexpr std::uint64_t LIMITE_DA_IMAGEM = 26'214'400;

// The extension a stored image gets from its first bytes alone: "png" (89 50 4E 47), "jpg"
// (FF D8 FF), "gif" ("GIF8"), "webp" ("RIFF" at 0 and "WEBP" at 8, 13 bytes at least), tested
// in that order; nullopt for anything else.
std::optional<std::string_view> extensao_da_imagem(std::string_view bytes);

// The checks that come before an image's size is looked at: the vault must be open and the
// destination folder (vault-relative) must lie in a patient folder, that folder itself
// included. Throws Erro with the locked sentence, "Caminho não permitido." or "Documento fora
// da pasta de um paciente.".
void conferir_destino_da_imagem(const std::filesystem::path& pasta_cofre, std::string_view destino);

// Stores `bytes` as a new image in the folder `destino` and answers its vault-relative path.
// The name comes from the source file's name less its extension, made safe, when it has one
// that is not blank, else "Imagem <local time %Y-%m-%d %H-%M-%S>"; " 2", " 3", … go before the
// extension while a name is taken, and the name is claimed before the write, so two stores at
// once never share a file. A missing destination is created only when its last name is
// "anexos". Throws Erro "Imagem grande demais (máximo 25 MB).", "O arquivo não é uma imagem
// PNG, JPG, GIF ou WebP.", "Pasta não encontrada.", the checks above, or the system's text.
std::string salvar_imagem(const std::filesystem::path& pasta_cofre, std::string_view destino,
                          const std::optional<std::string>& nome_de_origem, std::string_view bytes);

// The `destino` header's value as one form-encoded value: cut before the first "&", "+" as a
// space, "%" and two hexadecimal digits as that byte, everything else as written; then read
// as UTF-8 with each ill-formed sequence replaced by U+FFFD.
std::string decodificar_destino(std::string_view valor);

// Lets the user pick images and stores each, in the dialog's order, into `destino`: the list
// of stored paths (empty when the dialog is cancelled). The first failure ends the import with
// its sentence; the images stored before it stay. A file over the limit is refused by its size,
// without being read.
Resposta importar_imagens(const Argumentos& argumentos);

// Stores the raw body as an image into the folder in the percent-encoded header `destino`.
Resposta colar_imagem(const Argumentos& argumentos);

// The bytes of the image at `caminho`, decrypted when needed (any vault path with an image
// extension). Throws Erro "Não é uma imagem." for other extensions.
Resposta ler_imagem(const Argumentos& argumentos);

}  // namespace quintara
