/*
 * Tests patient listing and history moves. ordenar_pacientes orders entries for display.
 * listar_pastas_pacientes finds patient folders in both areas, following links.
 * listar_pacientes_cofre builds PacienteCofre entries whose name comes from the folder, or in a
 * protected vault with a session key from the record. contar_documentos counts a folder's
 * documents, and mover_historico carries .historico trees along with renamed folders. The fixture
 * creates both areas under raiz/cofre, and helpers create folders and collect listed names.
 */
#include "apoio.hpp"

#include "cofre/controle.hpp"
#include "cofre/pacientes.hpp"
#include "comum/erro.hpp"
#include "cripto/chave_sessao.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace quintara {
namespace {

using teste::chave_de;

class PacientesTeste : public teste::ComAmbiente {
protected:
    PacientesTeste() {
        std::filesystem::create_directories(cofre / "Pacientes");
        std::filesystem::create_directories(cofre / "Encerrados");
    }

    // Creates the folder (and any parents) and returns its full path so tests can add files to it.
    std::filesystem::path paciente(std::string_view area, std::string_view nome) {
        const auto pasta = cofre / area / nome;
        std::filesystem::create_directories(pasta);
        return pasta;
    }

    // Names come back in the order listar_pacientes_cofre returns them, so this also checks its
    // sorting.
    std::vector<std::string> nomes_listados() {
        std::vector<std::string> nomes;
        for (const auto& p : listar_pacientes_cofre(cofre)) nomes.push_back(p.nome);
        return nomes;
    }

    const std::filesystem::path cofre = raiz.caminho() / "cofre";
};

// Builds minimal entries from (name, closed) pairs, sorts them, and returns just the names so each
// case compares plain lists.
std::vector<std::string> ordenados(std::vector<std::pair<std::string, bool>> entradas) {
    std::vector<PacienteCofre> pacientes;
    for (auto& [nome, encerrado] : entradas) {
        PacienteCofre p;
        p.nome = nome;
        p.encerrado = encerrado;
        pacientes.push_back(p);
    }
    ordenar_pacientes(pacientes);
    std::vector<std::string> nomes;
    for (const auto& p : pacientes) nomes.push_back(p.nome);
    return nomes;
}

// Open patients come before closed ones, and within a group names compare by their full lower-case
// form with a stable sort. Example: closed "alice" ends up after open "bruno". "Ângela" sorts
// after "Zélia" because "â" is encoded in UTF-8 as bytes above 'z'.
TEST(OrdenarPacientes, Cases) {
    using Lista = std::vector<std::string>;
    const std::pair<std::vector<std::pair<std::string, bool>>, Lista> casos[] = {
        {{{"alice", true}, {"bruno", false}, {"Ana", false}}, {"Ana", "bruno", "alice"}},
        {{{"Ana Clara", false}, {"Ana", false}}, {"Ana", "Ana Clara"}},
        {{{"Ângela", false}, {"Zélia", false}}, {"Zélia", "Ângela"}},  // no folding of accents
        {{{"ana", false}, {"Ana", false}}, {"ana", "Ana"}},            // equal keys keep the listing order
        {{{"Ana", false}, {"ana", false}}, {"Ana", "ana"}},
        // Full lower-case mapping: a capital sigma ending a word becomes the final sigma, and a
        // dotted capital I becomes "i" and a combining dot.
        {{{"οδοσ", false}, {"ΟΔΟΣ", false}}, {"ΟΔΟΣ", "οδοσ"}},
        {{{"ΣΑ", false}, {"σα", false}}, {"ΣΑ", "σα"}},
        {{{"İ", false}, {"i", false}}, {"i", "İ"}},
        {{{"Ⅻ", false}, {"ⅻ", false}}, {"Ⅻ", "ⅻ"}},
        {{}, {}},
    };
    // The expected size is streamed so a failing case can be found in the table.
    for (const auto& [entradas, esperado] : casos) EXPECT_EQ(ordenados(entradas), esperado) << esperado.size();
}

TEST_F(PacientesTeste, FoldersOfBothAreas) {
    paciente("Pacientes", "Ana (2024-05)");
    paciente("Encerrados", "Bia (2023-01)");
    paciente("Pacientes", ".oculta");
    teste::escrever_arquivo(cofre / "Pacientes" / "solto.md", "x");
    teste::PastaTemporaria fora;
    std::filesystem::create_directory_symlink(fora.caminho(), cofre / "Pacientes" / "Fora");
    std::filesystem::create_directory_symlink(cofre / "Encerrados" / "Bia (2023-01)", cofre / "Pacientes" / "Atalho");

    // Sorts each area's part separately because the system lists a folder in no fixed order.
    // partition_point relies on every Pacientes entry coming before every Encerrados one.
    const auto listadas = [&] {
        std::vector<std::pair<std::string, std::string>> achadas;
        for (const auto& p : listar_pastas_pacientes(cofre)) achadas.emplace_back(p.area, p.caminho.filename().string());
        // The system's order within an area.
        const auto fim_de_pacientes = std::partition_point(achadas.begin(), achadas.end(),
                                                           [](const auto& a) { return a.first == "Pacientes"; });
        std::sort(achadas.begin(), fim_de_pacientes);
        std::sort(fim_de_pacientes, achadas.end());
        return achadas;
    };
    using Lista = std::vector<std::pair<std::string, std::string>>;
    // Hidden ".oculta" and the file "solto.md" are skipped, while links to folders inside and
    // outside the vault are listed under the link's name.
    EXPECT_EQ(listadas(), (Lista{{"Pacientes", "Ana (2024-05)"}, {"Pacientes", "Atalho"}, {"Pacientes", "Fora"},
                                 {"Encerrados", "Bia (2023-01)"}}));

    // An area that is a link to another disk holds the patients found there.
    teste::PastaTemporaria area_fora;
    std::filesystem::create_directory(area_fora.caminho() / "Caio");
    std::filesystem::create_directory(area_fora.caminho() / ".oculta");
    // The real Encerrados folder is set aside and replaced by a link to another folder, so the
    // area itself is a link.
    std::filesystem::rename(cofre / "Encerrados", cofre / "Encerrados.antes");
    std::filesystem::create_directory_symlink(area_fora.caminho(), cofre / "Encerrados");
    EXPECT_EQ(listadas(), (Lista{{"Pacientes", "Ana (2024-05)"}, {"Pacientes", "Fora"}, {"Encerrados", "Caio"}}))
        << "Atalho's target moved away: a link to nowhere is no folder";
    // Removes the link and puts the real area back before the next check.
    std::filesystem::remove(cofre / "Encerrados");
    std::filesystem::rename(cofre / "Encerrados.antes", cofre / "Encerrados");

    // With Encerrados gone, only Pacientes is listed and no error is raised.
    std::filesystem::remove_all(cofre / "Encerrados");
    // An area that cannot be listed is skipped.
    EXPECT_EQ(listadas(), (Lista{{"Pacientes", "Ana (2024-05)"}, {"Pacientes", "Fora"}}));
}

TEST_F(PacientesTeste, PlainVaultListShowsFolderNames) {
    const auto ana = paciente("Pacientes", "Ana (2024-05)");
    teste::escrever_arquivo(ana / "a.md", "x");
    // The record supplies paciente_id; its nome is stored but not shown, as this vault has no lock
    // file.
    gravar_controle(cofre, ana, Controle{"p-1", "c", std::nullopt, "Nome Guardado"});
    const auto bia = paciente("Encerrados", "bia (2023-01)");
    teste::escrever_arquivo(bia / "b.pdf", "x");
    teste::escrever_arquivo(bia / "c.png", "x");

    const auto lista = listar_pacientes_cofre(cofre);
    ASSERT_EQ(lista.size(), 2u);
    // One document: a.md counts, and the record file .cofre.json is hidden, so it does not.
    EXPECT_EQ(lista[0], (PacienteCofre{"Pacientes/Ana (2024-05)", "Ana (2024-05)", "p-1", false, 1}))
        << "a record's nome is ignored in a plain vault";
    EXPECT_EQ(lista[1], (PacienteCofre{"Encerrados/bia (2023-01)", "bia (2023-01)", std::nullopt, true, 2}));
    // The JSON keeps the field order caminho, nome, paciente_id, encerrado, documentos, and writes
    // a missing id as null.
    EXPECT_EQ(json_do_paciente(lista[1]).dump(),
              R"j({"caminho":"Encerrados/bia (2023-01)","nome":"bia (2023-01)","paciente_id":null,"encerrado":true,"documentos":2})j");
}

TEST_F(PacientesTeste, ProtectedVaultListShowsRecordNamesOnlyWhenOpen) {
    const auto p7 = paciente("Pacientes", "Paciente 0007 (2024-05)");
    const auto p3 = paciente("Pacientes", "Paciente 0003 (2024-05)");
    // The presence of this file marks the vault as protected, so listing without a session key
    // throws.
    teste::escrever_arquivo(cofre / ".cofre-trancado.json", "{}");
    EXPECT_THROW(listar_pacientes_cofre(cofre), Erro);

    definir_chave_sessao(chave_de(7));
    gravar_controle(cofre, p7, Controle{std::nullopt, "c", std::nullopt, "Zélia Prado"});
    // p7 shows the name from its record, while p3 has no record and shows its folder name; sorting
    // puts "Paciente 0003" before "Zélia Prado".
    EXPECT_EQ(nomes_listados(), (std::vector<std::string>{"Paciente 0003 (2024-05)", "Zélia Prado"}));
    (void)p3;
    limpar_chave_sessao();
    // Once the key is cleared the vault is locked again, and the error's message is checked word
    // for word.
    try {
        listar_pacientes_cofre(cofre);
        FAIL();
    } catch (const Erro& erro) {
        EXPECT_STREQ(erro.what(), "O cofre está trancado. Digite a senha para abrir.");
    }
}

TEST_F(PacientesTeste, CountingDocuments) {
    const auto ana = paciente("Pacientes", "Ana");
    for (const char* nome : {"a.md", "b.PNG", "c.txt", ".oculto.md", ".cofre.json", "d.md.salvando",
                             "Sessões/2024-05-02/Evolução.md"}) {
        teste::escrever_arquivo(ana / nome, "x");
    }
    // Three documents: a.md, b.PNG (extension case ignored) and the nested Evolução.md. The .txt
    // file, the hidden files and the ".salvando" temporary file are not counted.
    EXPECT_EQ(contar_documentos(ana), 3u);

    // A link back to the folder being counted, and one to itself, end; one to another patient's
    // folder counts that folder; links out of the vault are followed too, and a link that leads
    // nowhere counts nothing.
    std::filesystem::create_directory_symlink(ana, ana / "Sessões" / "volta");
    std::filesystem::create_directory_symlink(ana / "Sessões" / "2024-05-02", ana / "Sessões" / "2024-05-02" / "eu");
    const auto bia = paciente("Pacientes", "Bia");
    teste::escrever_arquivo(bia / "x.pdf", "x");
    std::filesystem::create_directory_symlink(bia, ana / "ligada");
    teste::PastaTemporaria fora;
    teste::escrever_arquivo(fora.caminho() / "fora.md", "x");
    std::filesystem::create_directory_symlink(fora.caminho(), ana / "externa");
    std::filesystem::create_symlink(fora.caminho() / "fora.md", ana / "arquivo_externo.md");
    std::filesystem::create_symlink(fora.caminho() / "nada.md", ana / "quebrado.md");
    // Three more: x.pdf through "ligada", fora.md through "externa", and the file link
    // arquivo_externo.md. The loops "volta" and "eu" add nothing, and neither does the dangling
    // quebrado.md.
    EXPECT_EQ(contar_documentos(ana), 6u);

    // A folder that does not exist counts zero rather than throwing.
    EXPECT_EQ(contar_documentos(cofre / "Pacientes" / "falta"), 0u);
}

TEST_F(PacientesTeste, MovingHistory) {
    const auto historico = cofre / ".historico";
    mover_historico(cofre, "Pacientes/Ana/doc.md", "Pacientes/Ana/novo.md");
    EXPECT_FALSE(std::filesystem::exists(historico)) << "no history: nothing created";

    teste::escrever_arquivo(historico / "Pacientes" / "Ana" / "doc.md" / "2024-05-02_10-00-00.md", "v1");
    // The whole subtree moves, file names and contents included, and the old path is removed.
    mover_historico(cofre, "Pacientes/Ana", "Encerrados/Ana");
    EXPECT_EQ(teste::ler_arquivo(historico / "Encerrados" / "Ana" / "doc.md" / "2024-05-02_10-00-00.md"), "v1");
    EXPECT_FALSE(std::filesystem::exists(historico / "Pacientes" / "Ana"));

    // An empty folder at the new place gives way; one with content does not.
    std::filesystem::create_directories(historico / "Pacientes" / "Ana");
    // An empty folder already at the destination is replaced by the moved history.
    mover_historico(cofre, "Encerrados/Ana", "Pacientes/Ana");
    EXPECT_TRUE(std::filesystem::exists(historico / "Pacientes" / "Ana" / "doc.md"));
    teste::escrever_arquivo(historico / "Encerrados" / "Ana" / "outro.md" / "v.md", "v2");
    // The destination now holds outro.md, so the move throws, and both trees are left as they
    // were.
    EXPECT_THROW(mover_historico(cofre, "Pacientes/Ana", "Encerrados/Ana"), Erro);
    EXPECT_TRUE(std::filesystem::exists(historico / "Pacientes" / "Ana" / "doc.md"));
    EXPECT_EQ(teste::ler_arquivo(historico / "Encerrados" / "Ana" / "outro.md" / "v.md"), "v2");
}

}  // namespace
}  // namespace quintara
