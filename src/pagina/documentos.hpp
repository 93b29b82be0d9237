#pragma once
// Patients and documents: making a patient folder, making a dated document, and saving a
// document with a version of the text it replaces.

#include "cofre/pacientes.hpp"
#include "comum/comando.hpp"
#include "pagina/historico.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quintara {

// `nome`, `pacienteId` (text or null): a folder already linked to that platform patient, in
// either area, is answered and nothing is made. Otherwise a new folder in "Pacientes" named
// "<cleaned name> (<%Y-%m>)" (a neutral "Paciente 0007 (<%Y-%m>)" in a protected vault, where
// the name lives only in the encrypted record), " 2", " 3", … when taken, with its record.
// Answers the folder's vault-relative path.
Resposta criar_paciente(const Argumentos& argumentos);

// `pasta`, `titulo`: a new document "<%Y-%m-%d> <cleaned title>.md" holding "# <title>\n\n".
// Answers its vault-relative path.
Resposta novo_documento(const Argumentos& argumentos);

// `caminho`, `conteudo`, `guardarVersao` (optional flag, sent by the return to an earlier
// version): writes the document, keeping the text it replaces as a version, always when
// `guardarVersao` is true. Answers null.
Resposta salvar_documento(const Argumentos& argumentos);

// Makes "<%Y-%m-%d> <cleaned title>.md" (" 2", " 3", … before ".md" when taken) in the existing
// folder `pasta` (vault-relative) holding `texto`, sealed in a protected vault. Returns its
// vault-relative path. Erro "Pasta do paciente não encontrada." when the folder is missing.
std::string criar_documento(const std::filesystem::path& pasta_cofre, std::string_view pasta, std::string_view titulo,
                            std::string_view texto);

// Saves `conteudo` at the ".md" path `caminho` (vault-relative). When something is there, its
// text is read first: the same text writes nothing, another text is kept by guardar_versao
// (`quando`) before the write. Templates under "Modelos/" stay plain; every other file is sealed
// in a protected vault.
void salvar_documento(const std::filesystem::path& pasta_cofre, std::string_view caminho, std::string_view conteudo,
                      QuandoGuardar quando = QuandoGuardar::a_cada_dez_minutos);

// The closing time of a patient: now as RFC 3339 local text when closing, absent when reopening.
std::optional<std::string> carimbo_de_encerramento(bool encerrar);

// The first patient linked to `paciente_id` (compared byte for byte), or none.
std::optional<PacienteCofre> achar_paciente_ligado(const std::vector<PacienteCofre>& pacientes,
                                                   std::string_view paciente_id);

// The first patient linked to `paciente_id` whose folder is not `caminho`, or none.
std::optional<PacienteCofre> achar_outro_paciente_ligado(const std::vector<PacienteCofre>& pacientes,
                                                         std::string_view paciente_id, std::string_view caminho);

}  // namespace quintara
