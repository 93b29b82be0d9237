/*
 * Checks the history helpers. A document's version folder mirrors its vault path under .historico,
 * with backslashes read as separators. Versions are the entries ending in lowercase ".md", folders
 * included, ordered with a display text taken from the name. The document listing of a patient
 * folder walks the subfolders and skips some of them.
 */
#include "apoio.hpp"

#include "pagina/historico.hpp"

#include <gtest/gtest.h>

namespace quintara {
namespace {

TEST(Historico, FolderOfADocument) {
    EXPECT_EQ(caminho_do_historico("/c", "Pacientes/Ana Souza (2024-05)/2024-05-02 Anamnese.md"),
              "/c/.historico/Pacientes/Ana Souza (2024-05)/2024-05-02 Anamnese.md");
    // Backslashes in the relative path become separators, so both spellings give the same folder.
    EXPECT_EQ(caminho_do_historico("/c", "Modelos\\Meus modelos\\m.md"), "/c/.historico/Modelos/Meus modelos/m.md");
}

TEST(Historico, VersionsListedAndOrdered) {
    teste::PastaTemporaria pasta;
    for (const char* nome : {"2024-05-02_14-30-00.md", "notas.txt", "x.MD", "2024-06-01_09-00-00.md", "2024-05-02.md",
                             "a_b_c.md", "a.md.md", "2024-05-02_14-30-00.md.salvando"}) {
        teste::escrever_arquivo(pasta.caminho() / nome, "v");
    }
    std::filesystem::create_directory(pasta.caminho() / "pasta.md");  // folders so named count too
    auto versoes = listar_versoes(pasta.caminho());
    ordenar_versoes(versoes);
    std::vector<std::pair<std::string, std::string>> obtidas;
    for (const auto& v : versoes) obtidas.emplace_back(v.id, v.quando);
    // The order is descending by id, byte for byte: "a_b_c.md" comes before "a.md.md" because "_"
    // sorts above ".". Display text drops everything from the first dot, turns only the first "_"
    // into a space, and turns each "-" into ":".
    EXPECT_EQ(obtidas, (std::vector<std::pair<std::string, std::string>>{
                           {"pasta.md", "pasta"},
                           {"a_b_c.md", "a b_c"},
                           {"a.md.md", "a"},
                           {"2024-06-01_09-00-00.md", "2024:06:01 09:00:00"},
                           {"2024-05-02_14-30-00.md", "2024:05:02 14:30:00"},
                           {"2024-05-02.md", "2024:05:02"},
                       }));
    // A missing history folder gives no versions rather than an error.
    EXPECT_TRUE(listar_versoes(pasta.caminho() / "nao-existe").empty());
}

TEST(Historico, DocumentsOfAPatientFolder) {
    teste::PastaTemporaria raiz;
    const auto cofre = raiz.caminho();
    const auto ana = cofre / "Pacientes" / "Ana";
    // Kept are .md and .pdf files in any case, including those in "sessões" and "Anexos". Left out
    // are other types, hidden entries, and the lowercase "anexos" and capitalised "Sessões"
    // folders.
    for (const char* nome : {"2024-05-02 Anamnese.md", "Laudo.PDF", "foto.png", ".cofre.json", "anexos/x.pdf",
                             "Sessões/2024-05-02/Evolução.md", "Outros/2023-01-10 Relatório.md", ".oculta/y.md",
                             "sessões/z.md", "Anexos/w.pdf"}) {
        teste::escrever_arquivo(ana / nome, "d");
    }
    std::filesystem::create_directory_symlink(ana, ana / "volta");  // a loop ends
    std::vector<EntradaDocumento> lista;
    listar_documentos(cofre, ana, lista);
    ordenar_documentos(lista);
    std::vector<std::string> nomes, caminhos;
    for (const auto& d : lista) {
        nomes.push_back(d.nome + ":" + d.tipo);
        caminhos.push_back(d.caminho);
        // Each date is at least 25 characters, the length of an RFC 3339 stamp with seconds and a
        // numeric offset.
        EXPECT_GE(d.alterado_em.size(), 25u) << d.alterado_em;
    }
    // The expected list is in descending byte order of the names, and each name keeps the case of
    // its extension.
    EXPECT_EQ(nomes, (std::vector<std::string>{"z.md:md", "w.pdf:pdf", "Laudo.PDF:pdf", "2024-05-02 Anamnese.md:md",
                                               "2023-01-10 Relatório.md:md"}));
    EXPECT_EQ(caminhos.back(), "Pacientes/Ana/Outros/2023-01-10 Relatório.md");

    std::vector<EntradaDocumento> nada;
    // A folder that does not exist adds nothing to the list.
    listar_documentos(cofre, cofre / "nao-existe", nada);
    EXPECT_TRUE(nada.empty());
}

}  // namespace
}  // namespace quintara
