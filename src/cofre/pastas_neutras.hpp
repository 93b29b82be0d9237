#pragma once
// Patient folder names in a protected vault: every folder is "Paciente 0007 (2024-05)", the
// patient's name living only in the folder's encrypted record (`nome`). Neutral names are given
// when the vault is protected or opened, and readable names given back when its password is
// removed. Both passes work with the key they are given (the command's own copy).

#include "cripto/chave_sessao.hpp"

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

namespace quintara {

// The name part and the month of a folder name. The month is the text inside a final " (…)"
// when that is 8 bytes ending in ")" whose first four are ASCII digits followed by "-" (the two
// after the "-" are not examined), or that followed by one space and ASCII digits: the counter a
// taken name gets (" 2"), which belongs to neither part. The name part is what stands before the
// " (". Any other name is whole the name part, with the current local month ("%Y-%m").
std::pair<std::string, std::string> separar_nome_e_mes(std::string_view nome_da_pasta);

// Gives every patient folder that needs it a neutral name: a folder whose record has no `nome`,
// or whose name does not begin with "Paciente ". For each, in this order: the record gets
// `nome` (the name part, when it had none) and `criado_em` (now, when empty) and is written,
// sealed; then the folder takes a free neutral name with its month; then its history follows.
// The name is thus in the record before the folder loses it. A folder whose record exists but
// cannot be read is left exactly as it is, name and record, and the pass goes on with the
// others: such a record is never replaced, and the vault still opens (its documents are sealed
// by the contents pass like any other). Then every history folder under ".historico/Pacientes"
// or ".historico/Encerrados" whose patient folder no longer exists and whose name is not neutral
// takes a free neutral name with its month, or, when it is the history of exactly one neutral
// folder that has none (its record's name and month give the history's name: a pass stopped
// between the folder's rename and its history's move), that folder's. Any failure of a write,
// rename or history move stops the pass at once with its text.
void neutralizar_pastas_pacientes(const std::filesystem::path& pasta_cofre, const Chave& chave);

// Gives every folder whose record holds `nome` its readable name back:
// limpar_nome_arquivo(nome) + " (" + month of its current name + ")", with " 2", " 3", … when
// that is taken by another item, or by a history folder while the folder has a history of its
// own, the name cut where the whole would not be a file name (never the month or the number); a
// folder that already carries exactly that name keeps it (a removal that stopped after the
// rename). Its history moves to the new name first, then the folder, then the record is written
// without `nome`; a folder without a history takes one already under its readable name. A
// folder whose record cannot be read, or has no `nome`, keeps its name. Stops at the first
// failure with its text.
void devolver_nomes_legiveis(const std::filesystem::path& pasta_cofre, const Chave& chave);

}  // namespace quintara
