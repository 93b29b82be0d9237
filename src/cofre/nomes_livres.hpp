#pragma once
// Free names for new folders and files: the general rule (" 2", " 3", … after a taken name) and
// the neutral patient-folder names of a protected vault, "Paciente 0007 (2024-05)".

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace quintara {

// The first of `nome`, `nome 2`, `nome 3`, … in the vault-relative folder `pasta` for which the
// system reports no metadata (links followed; a failed query counts as free). Only chooses. Each
// candidate is made by nome_com_sufixo, so a name too long for the file system is cut, never
// the number.
std::filesystem::path achar_nome_livre(const std::filesystem::path& pasta_cofre, std::string_view pasta,
                                       std::string_view nome);

// A free neutral name in `area` for the month text `mes`: "Paciente ", the lowest number of at
// least four digits that no entry of either area, nor of either area's history
// (".historico/Pacientes", ".historico/Encerrados"), carries in its bytes 9 to 12 after
// "Paciente ", " (", `mes`, ")"; then achar_nome_livre. Only chooses.
std::filesystem::path gerar_nome_neutro(const std::filesystem::path& pasta_cofre, std::string_view area,
                                        std::string_view mes);

// Claims a name as above: `tomar` creates or moves something there without replacing (for
// instance criar_pasta_nova or renomear_sem_substituir) and answers false when the name was
// taken meanwhile, and the next candidate is tried. Returns the path claimed; `tomar`'s own
// failures pass through. `sufixo` stands between the name and its number, and is never cut
// either: "Ana (2024-05) 2" is the name "Ana", the suffix " (2024-05)" and the number.
using TomarNome = std::function<bool(const std::filesystem::path&)>;
std::filesystem::path tomar_nome_livre(const std::filesystem::path& pasta_cofre, std::string_view pasta,
                                       std::string_view nome, const TomarNome& tomar, std::string_view sufixo = {});
std::filesystem::path tomar_nome_neutro(const std::filesystem::path& pasta_cofre, std::string_view area,
                                        std::string_view mes, const TomarNome& tomar);

}  // namespace quintara
