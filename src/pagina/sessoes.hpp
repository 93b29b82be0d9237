#pragma once
// A patient's sessions: one folder per appointment under "Sessões" in the patient's folder,
// named by its date ("2024-05-01", "2024-05-01 2", …), holding the progress note "Evolução.md",
// the annotation "Anotação.md" and whatever documents, PDFs and images the user adds. The four
// session commands and the two path checks they share.

#include "comum/comando.hpp"
#include "comum/json.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quintara {

// One file of a session.
struct ItemSessao {
    std::string caminho;      // vault-relative, "/" between names
    std::string nome;         // file name, extension included
    std::string tipo;         // tipo_do_item
    std::string alterado_em;  // last change, RFC 3339 local time; empty when it cannot be read
    bool operator==(const ItemSessao&) const = default;
};

// One session folder.
struct Sessao {
    std::string caminho;  // vault-relative
    std::string data;     // "YYYY-MM-DD" at the head of the folder name, or empty
    std::string rotulo;   // the rest of a dated name, trimmed; the whole name of an undated one
    std::vector<ItemSessao> itens;
    bool operator==(const Sessao&) const = default;
};

// {caminho, data, rotulo, itens: [{caminho, nome, tipo, alterado_em}]}.
Json json_da_sessao(const Sessao& sessao);

// The patient folder named by `relativo`, which must be exactly an area ("Pacientes" or
// "Encerrados", letter case as written) and one name, "/" or "\" between (repeated or trailing
// separators are harmless), naming an existing folder. Throws Erro "Caminho não permitido." or
// "Pasta do paciente não encontrada.".
std::filesystem::path exigir_pasta_paciente(const std::filesystem::path& pasta_cofre, std::string_view relativo);

// The session folder named by `relativo`: exactly area, patient, "Sessões", session, naming an
// existing folder. Throws Erro "Caminho não permitido." or "Sessão não encontrada.".
std::filesystem::path exigir_pasta_sessao(const std::filesystem::path& pasta_cofre, std::string_view relativo);

// The sessions of a patient folder, newest first (date, then label, descending), each with its
// files: the notes, then documents (".md" only), PDFs and images, each kind by name. Hidden
// names and sub-folders are left out; links are followed wherever they lead. Never fails.
std::vector<Sessao> listar_sessoes(const std::filesystem::path& pasta_cofre, const std::filesystem::path& pasta_paciente);

// Claims a new session folder named `data` (today's local date when absent) under the patient
// folder's "Sessões", with " 2", " 3", … when the name is taken, and answers its vault-relative
// path. Throws Erro "Data inválida." for a date not shaped YYYY-MM-DD, or the system's text.
std::string criar_sessao(const std::filesystem::path& pasta_cofre, const std::filesystem::path& pasta_paciente,
                         const std::optional<std::string>& data);

// The vault-relative path of the session's note of kind `tipo` ("evolucao" or "anotacao"),
// written as "# <title>[ · DD/MM/YYYY]" and two line feeds when nothing is there yet. Throws
// Erro "Tipo inválido." or the write's text.
std::string criar_nota_da_sessao(const std::filesystem::path& pasta_cofre, const std::filesystem::path& sessao,
                                 std::string_view tipo);

// Moves a session folder that holds nothing but hidden entries to the recycle bin. Throws Erro
// "A sessão tem arquivos. Apague os arquivos antes.", or the listing's or the move's text.
void apagar_pasta_sessao(const std::filesystem::path& pasta_cofre, const std::filesystem::path& sessao);

// The commands. Each takes the vault folder, requires an open vault, then checks its path.
Resposta sessoes(const Argumentos& argumentos);        // pasta → [Sessao]
Resposta nova_sessao(const Argumentos& argumentos);    // pasta, data? → path of the new folder
Resposta nota_da_sessao(const Argumentos& argumentos); // sessao, tipo → path of the note
Resposta apagar_sessao(const Argumentos& argumentos);  // sessao → null

}  // namespace quintara
