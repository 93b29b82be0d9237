#pragma once
// Patient folders: one per patient, under "Pacientes" while active and "Encerrados" once closed.
// A patient folder is a sub-folder of an area whose name does not begin with "."; files lying
// directly in an area, and hidden folders, are not patients.

#include "comum/json.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quintara {

inline constexpr std::string_view AREA_PACIENTES = "Pacientes";
inline constexpr std::string_view AREA_ENCERRADOS = "Encerrados";
// The versions of every document, under the document's own vault-relative path: a patient
// folder's history is ".historico/<area>/<folder name>".
inline constexpr std::string_view PASTA_HISTORICO = ".historico";

// One patient folder found on disk.
struct PastaPaciente {
    std::string area;  // "Pacientes" or "Encerrados"
    std::filesystem::path caminho;
};

// One entry of the patient list shown by the front end.
struct PacienteCofre {
    std::string caminho;  // vault-relative: area, "/", folder name
    std::string nome;     // the record's `nome` in a protected vault when present, else the folder's name
    std::optional<std::string> paciente_id;
    bool encerrado = false;
    std::uint64_t documentos = 0;
    bool operator==(const PacienteCofre&) const = default;
};

// The entry as the front end receives it: caminho, nome, paciente_id (or null), encerrado,
// documentos.
Json json_do_paciente(const PacienteCofre& paciente);

// Every patient folder, "Pacientes" first, each area in the order the system lists it. Links are
// followed wherever they lead, for an area as for a folder. An area or entry that cannot be read
// is skipped. Never fails.
std::vector<PastaPaciente> listar_pastas_pacientes(const std::filesystem::path& pasta_cofre);

// The patient list, sorted by ordenar_pacientes. Throws Erro "O cofre está trancado. Digite a
// senha para abrir." in a locked protected vault.
std::vector<PacienteCofre> listar_pacientes_cofre(const std::filesystem::path& pasta_cofre);

// Stable sort: active before closed, then by the full Unicode lower case of `nome` compared
// byte by byte (no folding of accents: "Ângela" comes after "zélia").
void ordenar_pacientes(std::vector<PacienteCofre>& pacientes);

// The same order as indexes into `pacientes`, which stays as it is.
std::vector<std::size_t> ordem_dos_pacientes(const std::vector<PacienteCofre>& pacientes);

// The documents below `pasta` (tem_extensao_documento), sub-folders included; names beginning
// with "." are skipped. Links are followed (LimitesDaCaminhada), and no folder is counted twice,
// so a link cycle ends. An unreadable folder counts 0. Never fails.
std::uint64_t contar_documentos(const std::filesystem::path& pasta);

// Carries the version history of a folder or document along when it moves: renames
// ".historico/<antigo>" to ".historico/<novo>" (both vault-relative texts), creating the new
// one's parent folders. Nothing to do when there is no old history. Never replaces what is at
// the new place, beyond an empty folder. Throws Erro with the system's description.
void mover_historico(const std::filesystem::path& pasta_cofre, std::string_view antigo, std::string_view novo);

}  // namespace quintara
