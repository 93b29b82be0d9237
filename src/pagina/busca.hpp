#pragma once
// The full-text search: every image, Markdown and PDF file of every patient folder is tested
// against the words of the query in its title, its Markdown text and its patient's name, all
// folded without case and Portuguese accents. There is no index, on disk or in memory: each
// search reads (and, in a protected vault, decrypts) the documents afresh, spread over the
// blocking pool, and answers at most 200 hits, those whose title matches first, then the
// newest, each with a snippet around the first match in its text.

#include "cofre/caminhos.hpp"
#include "comum/json.hpp"
#include "comum/comando.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quintara {

// Markdown files larger than this are searched by title and patient name only.
inline constexpr std::uint64_t MAIOR_TEXTO_DA_BUSCA = 3'999'999;
// Hits answered at most, after sorting.
inline constexpr std::size_t MAIS_RESULTADOS_DA_BUSCA = 200;

// One hit.
struct ResultadoBusca {
    std::string caminho;   // the document, vault-relative
    std::string pasta;     // its patient folder, vault-relative
    std::string paciente;  // the patient's display name
    std::string titulo;    // the file's stem less a leading date and the blanks after it
    std::string tipo;      // tipo_do_item
    std::string data;      // the name's date, else its session's date, else empty
    std::string trecho;    // the snippet; empty when the document has no readable text
    bool no_titulo = false;  // some word occurs in the folded title
    bool encerrado = false;  // the patient is closed
    bool operator==(const ResultadoBusca&) const = default;
};

// Keys in the order above; every text present.
Json json_do_resultado(const ResultadoBusca& resultado);

// A document found by the walk, with the date of the session folder it lies in.
struct DocumentoAchado {
    std::filesystem::path caminho;
    std::optional<std::string> data_da_sessao;
};

// Appends the documents (image, md or pdf extension, any letter case) of `pasta` and its
// sub-folders, depth first in the order the system lists entries, skipping names beginning
// with "." and the folders "anexos". A folder directly under a folder named "Sessões" passes
// the date at the head of its own name to everything below it; elsewhere `data` is passed on.
// Links are followed wherever they lead, and no folder is entered twice (`limites`). Folders and
// entries that cannot be read are skipped. Never fails.
void reunir_documentos_paciente(LimitesDaCaminhada& limites, const std::filesystem::path& pasta,
                                const std::optional<std::string>& data, std::vector<DocumentoAchado>& lista);

// The hits for `termo` in the vault, sorted and cut. Fewer than two characters in all the
// query's words give none. A patient folder whose name the vault's path rules refuse is left
// out of the search. Throws Erro "O cofre está trancado. Digite a senha para abrir." in a
// locked protected vault; a document that cannot be read is searched without its text.
std::vector<ResultadoBusca> buscar_documentos(const std::filesystem::path& pasta_cofre, std::string_view termo);

// The command: `termo` → [ResultadoBusca], the work done on the blocking pool.
Resposta buscar(const Argumentos& argumentos);

}  // namespace quintara
