#pragma once
// The one list of templates every template command works from: the platform's package, as last
// stored in the vault, followed by the user's own templates. Read afresh from disk on every call,
// directly and never decrypted: templates are not patient data, so a locked vault lists them too.

#include "modelos/pacote.hpp"

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace quintara {

// Vault-relative folders of the package (with its cache file) and of the user's templates.
inline constexpr std::string_view PASTA_DO_PACOTE = "Modelos/Quintara";
inline constexpr std::string_view PASTA_DOS_MEUS_MODELOS = "Modelos/Meus modelos";
inline constexpr std::string_view ARQUIVO_DO_PACOTE = ".modelos.json";
inline constexpr std::string_view BASE_DOS_MEUS_MODELOS = "Meus modelos";

// The package's templates in the cache file's order, then the user's sorted by title (bytes of
// the UTF-8 text, stable). Never fails: an unreadable cache file gives no package templates, an
// unreadable folder or entry no user templates.
std::vector<Modelo> listar_modelos(const std::filesystem::path& pasta_cofre);

// A user template from one entry of the user's folder: a name ending in exactly ".md" whose stem
// does not begin with "." (an empty stem counts), read as UTF-8 text; id "meu:<stem>", titulo the
// stem, base "Meus modelos". Nothing for any other name, for what is not a regular file (links
// are followed: a link to a device is nothing), or a file that cannot be read or is not UTF-8.
std::optional<Modelo> ler_modelo_do_usuario(const std::filesystem::directory_entry& entrada);

// The first template whose id equals `id` byte for byte, or nullptr.
const Modelo* achar_modelo(const std::vector<Modelo>& modelos, std::string_view id);

}  // namespace quintara
