#pragma once
// Free names for new files, the number going before the extension: "Foto.png", "Foto 2.png", …

#include "cofre/nomes_livres.hpp"  // TomarNome

#include <filesystem>
#include <string_view>

namespace quintara {

// Claims the first of "<base>.<extensao>", "<base> 2.<extensao>", "<base> 3.<extensao>", … in the
// folder `pasta` (a full path) for which the system reports no metadata (links followed) and
// `tomar` succeeds; `tomar` creates something there without replacing (criar_arquivo_novo) and
// answers false when the name was taken meanwhile. There is no upper bound. `tomar`'s own
// failures pass through.
std::filesystem::path tomar_nome_livre_de_arquivo(const std::filesystem::path& pasta, std::string_view base,
                                                  std::string_view extensao, const TomarNome& tomar);

}  // namespace quintara
