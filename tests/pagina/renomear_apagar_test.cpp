/*
 * Tests the rename, delete and show-in-folder commands through teste::chamar on a test vault.
 * Renaming keeps a date prefix and the extension, moves the document's history under ".historico",
 * refuses name clashes and closes the window of the old path. Deleting sends the document, then
 * its history, to the trash, or to the vault's ".lixeira" when the trash refuses, and closes its
 * window. apagar_pasta takes only patient folders that hold no documents. The fixture's fakes
 * record each call and can be told to refuse, and after proteger(false) commands answer with the
 * locked message.
 */
#include "cofre_de_teste.hpp"

#include "comum/erro.hpp"
#include "cripto/arquivo_cifrado.hpp"
#include "pagina/renomear_apagar.hpp"
#include "sistema/janelas_da_aplicacao.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sys/stat.h>

namespace quintara {
namespace {

// The messages are compared verbatim with the commands' replies, so a change in wording there
// fails these tests.
const std::string TRANCADO = "O cofre está trancado. Digite a senha para abrir.";
const std::string JA_EXISTE = "Já existe um documento com esse nome nesta pasta.";
const std::string COM_DOCUMENTOS =
    "A pasta tem documentos. Apague os documentos antes (documentos de atendimento devem ser guardados por no mínimo "
    "5 anos).";

// Every file below a folder with its bytes, by vault-relative path.
std::map<std::string, std::string> conteudo_de(const std::filesystem::path& pasta) {
    // Keys are paths relative to the given folder, so maps taken from different folders compare
    // directly.
    std::map<std::string, std::string> arquivos;
    std::error_code erro;
    // The error_code form makes a missing folder give an empty map instead of throwing, and the
    // walk stops at the first error.
    for (auto it = std::filesystem::recursive_directory_iterator(pasta, erro);
         !erro && it != std::filesystem::recursive_directory_iterator(); it.increment(erro)) {
        if (it->is_regular_file()) {
            arquivos[std::filesystem::relative(it->path(), pasta).string()] = teste::ler_arquivo(it->path());
        }
    }
    return arquivos;
}

class RenomearApagar : public teste::ComCofre {
protected:
    // Success becomes the reply's JSON dump and failure becomes "erro: " plus the message, so both
    // kinds of outcome compare as plain strings.
    std::string pedir(const std::string& comando, const Json& args) {
        const auto r = teste::chamar(comando, args);
        return r.ok() ? r.valor->dump() : "erro: " + r.erro;
    }
    // The rename reply is the new vault-relative path as a string.
    std::string renomear(const std::string& caminho, const std::string& titulo) {
        const auto r = teste::chamar("renomear_documento", {{"caminho", caminho}, {"titulo", titulo}});
        return r.ok() ? r.valor->get<std::string>() : "erro: " + r.erro;
    }
    // The window is labelled from the path exactly as given, so separators and doubled slashes
    // change the label.
    void abrir_janela_de(const std::string& caminho) {
        janelas_falsas.abrir(teste::janela_rotulada(rotulo_janela_documento(caminho)));
    }
    std::vector<std::string> abertas() { return janelas_falsas.rotulos(); }

    std::filesystem::path a = cofre / "Pacientes" / "A";
};

// The year must be four ASCII digits ("a024" and full-width digits fail). The month and day fields
// are not checked as digits ("2024-ab-cd x" passes). The character after the day must be a plain
// space, not a tab, an underscore or the end of the text.
TEST(PrefixoDeData, Cases) {
    const std::pair<std::string, bool> casos[] = {
        {"2024-05-02 ", true},   {"2024-05-02 Anamnese", true}, {"2024-ab-cd x", true}, {"0000-00-00 ", true},
        {"2024-05-02", false},   {"2024-05-02_", false},        {"2024/05/02 ", false}, {"24-05-02 ab", false},
        {"2024-5-02 a", false},  {"a024-05-02 ", false},        {"", false},            {"２０２４-05-02 ", false},
        {"2024-é-x x", false},   {"2024-éé-x y", false},        {"2024-05-02\t", false},
    };
    for (const auto& [texto, esperado] : casos) EXPECT_EQ(tem_prefixo_de_data(texto), esperado) << texto;
}

// Each case in a folder of its own holding the listed files.
TEST_F(RenomearApagar, NewNamesFromTheTitle) {
    // Each case starts from an empty folder holding only the listed files, each with content
    // naming the file.
    struct Caso {
        std::vector<std::string> arquivos;
        std::string caminho;
        std::string titulo;
        std::string esperado;  // the reply, or "erro: …"
    };
    // Traces: "  Foto  " on "foto.JPG" is trimmed and the extension lower-cased, giving
    // "Foto.jpg". A date in the title is kept after the existing prefix. "/" and ":" become
    // spaces. A title of dots becomes "Sem nome". "Relatório" clashes with "Relatório.md" but not
    // with "Relatório.pdf". "2024-05-02.md" and "2024-05-02_x.md" have no prefix, so the title
    // replaces the whole stem. A ".txt" file or a folder named ".md" is not a document.
    const std::vector<Caso> casos = {
        {{"2024-05-02 Anamnese.md"}, "2024-05-02 Anamnese.md", "Anamnese inicial", "2024-05-02 Anamnese inicial.md"},
        {{"Laudo.PDF"}, "Laudo.PDF", "Laudo final", "Laudo final.pdf"},
        {{"foto.JPG"}, "foto.JPG", "  Foto  ", "Foto.jpg"},
        {{"2024-05-02 anamnese.md"}, "2024-05-02 anamnese.md", "Anamnese", "2024-05-02 Anamnese.md"},
        {{"x.Md"}, "x.Md", "x", "x.md"},
        {{"2024-05-02 anamnese.md", "2024-05-02 Relatório.md"}, "2024-05-02 anamnese.md", "Relatório",
         "erro: " + JA_EXISTE},
        {{"2024-05-02 anamnese.md", "2024-05-02 Relatório.pdf"}, "2024-05-02 anamnese.md", "Relatório",
         "2024-05-02 Relatório.md"},
        {{"2024-05-02 Anamnese.md"}, "2024-05-02 Anamnese.md", "2024-06-01 Nova", "2024-05-02 2024-06-01 Nova.md"},
        {{"2024-05-02 Anamnese.md"}, "2024-05-02 Anamnese.md", "a/b:c", "2024-05-02 a b c.md"},
        {{"2024-05-02 Anamnese.md"}, "2024-05-02 Anamnese.md", "...", "2024-05-02 Sem nome.md"},
        {{"2024-ab-cd x.md"}, "2024-ab-cd x.md", "Novo", "2024-ab-cd Novo.md"},
        {{"2024-05-02.md"}, "2024-05-02.md", "Novo", "Novo.md"},
        {{"2024-05-02 .md"}, "2024-05-02 .md", "Novo", "2024-05-02 Novo.md"},
        {{"2024-05-02_x.md"}, "2024-05-02_x.md", "Novo", "Novo.md"},
        {{"a.b.PDF"}, "a.b.PDF", "c.d", "c.d.pdf"},
        {{"2024-05-02 Anamnese.md"}, "2024-05-02 Anamnese.md", "   ", "erro: Digite um nome."},
        {{"2024-05-02 Anamnese.md"}, "2024-05-02 Anamnese.md", "\t\n", "erro: Digite um nome."},
        {{"notas.txt"}, "notas.txt", "Notas", "erro: Documento não encontrado."},
        {{}, "falta.md", "Nada", "erro: Documento não encontrado."},
        {{"pasta.md/dentro.md"}, "pasta.md", "Nada", "erro: Documento não encontrado."},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.caminho + " → " + caso.titulo);
        // Starting each case from an empty folder keeps one case's renamed files from meeting the
        // next.
        std::filesystem::remove_all(a);
        std::filesystem::create_directories(a);
        for (const std::string& nome : caso.arquivos) teste::escrever_arquivo(a / nome, "conteúdo de " + nome);
        const std::string obtido = renomear("Pacientes/A/" + caso.caminho, caso.titulo);
        // A refusal must leave every file under its old name with its old bytes.
        if (caso.esperado.starts_with("erro: ")) {
            EXPECT_EQ(obtido, caso.esperado);
            std::set<std::string> nomes;
            for (const auto& [nome, bytes] : conteudo_de(a)) {
                nomes.insert(nome);
                EXPECT_EQ(bytes, "conteúdo de " + nome);
            }
            EXPECT_EQ(nomes, std::set<std::string>(caso.arquivos.begin(), caso.arquivos.end())) << "nothing moved";
            continue;
        }
        EXPECT_EQ(obtido, "Pacientes/A/" + caso.esperado);
        // The new name holds the old file's bytes, so the file was moved and not recreated.
        EXPECT_EQ(teste::ler_arquivo(a / caso.esperado), "conteúdo de " + caso.caminho);
        EXPECT_FALSE(std::filesystem::exists(a / caso.caminho));
        EXPECT_EQ(conteudo_de(a).size(), caso.arquivos.size()) << "no file lost or added";
    }
}

// When the new name equals the current one, the command returns the path exactly as sent, even
// with a doubled slash, and the file's bytes are left as they were.
TEST_F(RenomearApagar, SameTitleChangesNothing) {
    teste::escrever_arquivo(a / "2024-05-02 Anamnese.md", "x");
    EXPECT_EQ(renomear("Pacientes/A/2024-05-02 Anamnese.md", "Anamnese"), "Pacientes/A/2024-05-02 Anamnese.md");
    EXPECT_EQ(renomear("Pacientes/A//2024-05-02 Anamnese.md", " Anamnese "), "Pacientes/A//2024-05-02 Anamnese.md")
        << "the path comes back as it was sent";
    EXPECT_EQ(teste::ler_arquivo(a / "2024-05-02 Anamnese.md"), "x");
}

// A name that differs only in letter case is another file where case counts: it is never
// replaced, and neither file changes.
TEST_F(RenomearApagar, CaseOnlyCollisionWithAnotherFileIsRefused) {
    teste::escrever_arquivo(a / "2024-05-02 anamnese.md", "minúsculas");
    teste::escrever_arquivo(a / "2024-05-02 Anamnese.md", "maiúsculas");
    // The lower-case file's history must survive the refusal too.
    teste::escrever_arquivo(cofre / ".historico/Pacientes/A/2024-05-02 anamnese.md/2024-05-01_10-00-00.md", "v1");
    EXPECT_EQ(renomear("Pacientes/A/2024-05-02 anamnese.md", "Anamnese"), "erro: " + JA_EXISTE);
    EXPECT_EQ(conteudo_de(a), (std::map<std::string, std::string>{{"2024-05-02 Anamnese.md", "maiúsculas"},
                                                                  {"2024-05-02 anamnese.md", "minúsculas"}}));
    EXPECT_EQ(teste::ler_arquivo(cofre / ".historico/Pacientes/A/2024-05-02 anamnese.md/2024-05-01_10-00-00.md"), "v1");
}

// Two names of one file (as a file system that ignores case shows them; here, two hard links):
// the rename may go on, and when the other name stays another entry, both names keep the file.
TEST_F(RenomearApagar, CaseOnlyRenameOfTheSameFileLosesNothing) {
    // Two hard links stand in for the two spellings that a case-insensitive file system shows for
    // one file.
    teste::escrever_arquivo(a / "2024-05-02 anamnese.md", "o mesmo");
    std::filesystem::create_hard_link(a / "2024-05-02 anamnese.md", a / "2024-05-02 Anamnese.md");
    // Here the other spelling is a separate entry, so the command answers that the name exists,
    // and both entries still hold the bytes.
    EXPECT_EQ(renomear("Pacientes/A/2024-05-02 anamnese.md", "Anamnese"), "erro: " + JA_EXISTE);
    EXPECT_EQ(conteudo_de(a), (std::map<std::string, std::string>{{"2024-05-02 Anamnese.md", "o mesmo"},
                                                                  {"2024-05-02 anamnese.md", "o mesmo"}}));
    // A hard link under a name that is not the same name in another case is refused before any move.
    std::filesystem::create_hard_link(a / "2024-05-02 anamnese.md", a / "2024-05-02 Outro.md");
    EXPECT_EQ(renomear("Pacientes/A/2024-05-02 anamnese.md", "Outro"), "erro: " + JA_EXISTE);
    // All three links remain after the refusal.
    EXPECT_EQ(conteudo_de(a).size(), 3u);
}

TEST_F(RenomearApagar, HistoryGoesWithTheDocument) {
    teste::escrever_arquivo(a / "2024-05-02 Anamnese.md", "atual");
    const auto velho = cofre / ".historico/Pacientes/A/2024-05-02 Anamnese.md";
    teste::escrever_arquivo(velho / "2024-05-01_10-00-00.md", "v1");
    teste::escrever_arquivo(velho / "2024-05-01_11-00-00.md", "v2");
    // Sent with the other separator, the path still names the same document and history.
    EXPECT_EQ(renomear("Pacientes\\A\\2024-05-02 Anamnese.md", "Anamnese inicial"),
              "Pacientes/A/2024-05-02 Anamnese inicial.md");
    EXPECT_FALSE(std::filesystem::exists(velho));
    EXPECT_EQ(conteudo_de(cofre / ".historico/Pacientes/A/2024-05-02 Anamnese inicial.md"),
              (std::map<std::string, std::string>{{"2024-05-01_10-00-00.md", "v1"}, {"2024-05-01_11-00-00.md", "v2"}}));
    // Versions come newest first, and "quando" is the id with its date dashes made colons and the
    // underscore a space: "2024-05-01_11-00-00.md" gives "2024:05:01 11:00:00".
    EXPECT_EQ(pedir("versoes", {{"caminho", "Pacientes/A/2024-05-02 Anamnese inicial.md"}}),
              R"([{"id":"2024-05-01_11-00-00.md","quando":"2024:05:01 11:00:00"},)"
              R"({"id":"2024-05-01_10-00-00.md","quando":"2024:05:01 10:00:00"}])");

    // The case-only rename takes its history along too.
    EXPECT_EQ(renomear("Pacientes/A/2024-05-02 Anamnese inicial.md", "anamnese INICIAL"),
              "Pacientes/A/2024-05-02 anamnese INICIAL.md");
    // Both versions arrive under the new spelling.
    EXPECT_EQ(conteudo_de(cofre / ".historico/Pacientes/A/2024-05-02 anamnese INICIAL.md").size(), 2u);
}

// A history that cannot move is the command's failure; the document keeps its new name.
TEST_F(RenomearApagar, HistoryThatCannotMoveIsReported) {
    teste::escrever_arquivo(a / "a.md", "atual");
    teste::escrever_arquivo(cofre / ".historico/Pacientes/A/a.md/2024-05-01_10-00-00.md", "v1");
    // A history folder for "b.md" left by an older file makes the history move collide.
    teste::escrever_arquivo(cofre / ".historico/Pacientes/A/b.md/2023-01-01_10-00-00.md", "de um b.md antigo");
    const std::string obtido = renomear("Pacientes/A/a.md", "b");
    // The error starts with the system's text for EEXIST.
    EXPECT_EQ(obtido.rfind("erro: " + texto_do_sistema(EEXIST), 0), 0u) << obtido;
    // The document itself already carries the new name, and neither history folder has changed.
    EXPECT_EQ(teste::ler_arquivo(a / "b.md"), "atual");
    EXPECT_EQ(teste::ler_arquivo(cofre / ".historico/Pacientes/A/a.md/2024-05-01_10-00-00.md"), "v1");
    EXPECT_EQ(teste::ler_arquivo(cofre / ".historico/Pacientes/A/b.md/2023-01-01_10-00-00.md"), "de um b.md antigo");
}

// Only documents inside a folder below Pacientes can be renamed; a file directly in Pacientes, or
// under Modelos, is refused.
TEST_F(RenomearApagar, RenameRefusals) {
    teste::escrever_arquivo(cofre / "Modelos" / "x.md", "m");
    teste::escrever_arquivo(cofre / "Pacientes" / "solto.md", "s");
    EXPECT_EQ(renomear("Modelos/x.md", "y"), "erro: Documento fora da pasta de um paciente.");
    EXPECT_EQ(renomear("Pacientes/solto.md", "y"), "erro: Documento fora da pasta de um paciente.");
    EXPECT_EQ(renomear("../x.md", "y"), "erro: Caminho não permitido.");
    teste::escrever_arquivo(a / "a.md", "x");
    proteger(false);
    EXPECT_EQ(renomear("Pacientes/A/a.md", "b"), "erro: " + TRANCADO);
    EXPECT_EQ(renomear("../x.md", "y"), "erro: " + TRANCADO) << "the lock comes before the path";
    EXPECT_TRUE(std::filesystem::exists(a / "a.md"));
}

// For each deletion the document goes first and its history folder second. A document with no
// history adds only itself, and a file in a session folder can be deleted as well.
TEST_F(RenomearApagar, DeletingADocumentTakesItsHistoryToTheTrash) {
    teste::escrever_arquivo(a / "2024-05-02 Anamnese.md", "doc");
    teste::escrever_arquivo(cofre / ".historico/Pacientes/A/2024-05-02 Anamnese.md/2024-05-01_10-00-00.md", "v1");
    teste::escrever_arquivo(a / "b.md", "sem histórico");
    teste::escrever_arquivo(a / "Sessões" / "2024-05-02" / "foto.png", "png");
    EXPECT_EQ(pedir("apagar_documento", {{"caminho", "Pacientes/A/2024-05-02 Anamnese.md"}}), "null");
    EXPECT_EQ(pedir("apagar_documento", {{"caminho", "Pacientes/A/b.md"}}), "null");
    EXPECT_EQ(pedir("apagar_documento", {{"caminho", "Pacientes/A/Sessões/2024-05-02/foto.png"}}), "null");
    EXPECT_EQ(lixeira_falsa.movidos, (std::vector<std::filesystem::path>{
                                         a / "2024-05-02 Anamnese.md",
                                         cofre / ".historico/Pacientes/A/2024-05-02 Anamnese.md",
                                         a / "b.md",
                                         a / "Sessões" / "2024-05-02" / "foto.png",
                                     }));
    // With the trash accepting, the vault's bin folder is never created.
    EXPECT_FALSE(std::filesystem::exists(cofre / ".lixeira"));
}

TEST_F(RenomearApagar, DeletingADocumentRefusals) {
    teste::escrever_arquivo(cofre / "Modelos" / "x.md", "m");
    teste::escrever_arquivo(a / "notas.txt", "n");
    std::filesystem::create_directories(a / "pasta.md");
    // ".cofre.json" is refused as a path, ahead of the check on whether it is a document.
    const std::pair<std::string, std::string> casos[] = {
        {"Modelos/x.md", "Documento fora da pasta de um paciente."},
        {"Pacientes/A/notas.txt", "Documento não encontrado."},
        {"Pacientes/A/falta.md", "Documento não encontrado."},
        {"Pacientes/A/pasta.md", "Documento não encontrado."},
        {"Pacientes/A/.cofre.json", "Caminho não permitido."},
    };
    for (const auto& [caminho, esperado] : casos) {
        EXPECT_EQ(pedir("apagar_documento", {{"caminho", caminho}}), "erro: " + esperado) << caminho;
    }
    // No refusal reaches the trash.
    EXPECT_TRUE(lixeira_falsa.movidos.empty());
    proteger(false);
    teste::escrever_arquivo(a / "a.md", "a");
    // The locked vault refuses even a document that exists.
    EXPECT_EQ(pedir("apagar_documento", {{"caminho", "Pacientes/A/a.md"}}), "erro: " + TRANCADO);
    EXPECT_TRUE(lixeira_falsa.movidos.empty());
}

// The trash refusing, the document and its history land in the vault's own bin, in a folder
// named after the moment, under their vault-relative paths, byte for byte.
TEST_F(RenomearApagar, RefusedByTheTrashTheyLandInTheVaultsBinAsTheyWere) {
    // With a password set, the files stay sealed: the bin must receive the sealed bytes unchanged.
    proteger();
    lixeira_falsa.recusar = true;
    const std::string doc = cifrar_conteudo(teste::chave_de_teste(), "documento selado");
    const std::string versao = cifrar_conteudo(teste::chave_de_teste(), "versão selada");
    teste::escrever_arquivo(a / "2024-05-02 Anamnese.md", doc);
    teste::escrever_arquivo(cofre / ".historico/Pacientes/A/2024-05-02 Anamnese.md/2024-05-01_10-00-00.md", versao);
    // The two readings bound the moment that names the bin folder.
    const timespec antes = agora();
    EXPECT_EQ(pedir("apagar_documento", {{"caminho", "Pacientes/A/2024-05-02 Anamnese.md"}}), "null");
    const timespec depois = agora();

    std::map<std::string, std::string> esperado;
    std::set<std::string> carimbos;
    for (const auto& [relativo, bytes] : conteudo_de(cofre / ".lixeira")) {
        // The first component of each path is the timestamp folder; the rest is the item's
        // vault-relative path.
        const std::string carimbo = relativo.substr(0, relativo.find('/'));
        carimbos.insert(carimbo);
        esperado[relativo.substr(carimbo.size() + 1)] = bytes;
    }
    EXPECT_EQ(esperado, (std::map<std::string, std::string>{
                            {"Pacientes/A/2024-05-02 Anamnese.md", doc},
                            {".historico/Pacientes/A/2024-05-02 Anamnese.md/2024-05-01_10-00-00.md", versao}}));
    for (std::string carimbo : carimbos) {
        // "%Y-%m-%d_%H-%M-%S" in local time, read back by the system's `date`.
        ASSERT_EQ(carimbo.size(), 19u) << carimbo;
        // Turning "2024-05-01_10-00-00" into "2024-05-01 10:00:00" gives a form that date -d
        // reads.
        carimbo[10] = ' ';
        carimbo[13] = ':';
        carimbo[16] = ':';
        // +%s returns seconds since the epoch, which are compared with the clock readings taken
        // before and after the call.
        const long segundos = std::stol(teste::data_do_sistema("-d '" + carimbo + "' +%s"));
        EXPECT_GE(segundos, antes.tv_sec);
        EXPECT_LE(segundos, depois.tv_sec);
    }
    EXPECT_FALSE(std::filesystem::exists(a / "2024-05-02 Anamnese.md"));
    EXPECT_FALSE(std::filesystem::exists(cofre / ".historico/Pacientes/A/2024-05-02 Anamnese.md"));
}

TEST_F(RenomearApagar, WhenTrashAndBinBothFailTheDocumentStays) {
    lixeira_falsa.recusar = true;
    teste::escrever_arquivo(a / "a.md", "fica");
    teste::escrever_arquivo(cofre / ".historico/Pacientes/A/a.md/2024-05-01_10-00-00.md", "v1");
    // A regular file in place of the bin folder makes the fallback fail as well.
    teste::escrever_arquivo(cofre / ".lixeira", "um arquivo no lugar da pasta");
    const std::string obtido = pedir("apagar_documento", {{"caminho", "Pacientes/A/a.md"}});
    EXPECT_EQ(obtido.rfind("erro: ", 0), 0u) << obtido;
    // Neither the document nor its history moves when both routes fail.
    EXPECT_EQ(teste::ler_arquivo(a / "a.md"), "fica");
    EXPECT_EQ(teste::ler_arquivo(cofre / ".historico/Pacientes/A/a.md/2024-05-01_10-00-00.md"), "v1");
}

TEST_F(RenomearApagar, DeletingAnEmptiedPatientFolder) {
    const auto b = cofre / "Encerrados" / "B";
    // The folder holds only its ".cofre.json", an empty Sessões folder and a ".txt", and none of
    // these counts as a document.
    teste::escrever_arquivo(b / ".cofre.json", "{}");
    std::filesystem::create_directories(b / "Sessões");
    teste::escrever_arquivo(b / "notas.txt", "outro tipo não conta");
    teste::escrever_arquivo(cofre / ".historico/Encerrados/B/velho.md/2024-01-01_10-00-00.md", "v");
    // A backslash-separated path is accepted, and the folder goes to the trash first, its history
    // second.
    EXPECT_EQ(pedir("apagar_pasta", {{"pasta", "Encerrados\\B"}}), "null");
    EXPECT_EQ(lixeira_falsa.movidos, (std::vector<std::filesystem::path>{b, cofre / ".historico/Encerrados/B"}));

    std::filesystem::create_directories(a);
    // "." components and a trailing slash are normalised away. A has no history, so the folder is
    // the last item moved.
    EXPECT_EQ(pedir("apagar_pasta", {{"pasta", "Pacientes/./A/"}}), "null");
    EXPECT_EQ(lixeira_falsa.movidos.back(), a);
}

TEST_F(RenomearApagar, FolderWithDocumentsOrNotAPatientFolderStays) {
    teste::escrever_arquivo(a / "anexos" / "x.pdf", "pdf");
    teste::escrever_arquivo(cofre / "Pacientes" / "C" / "Sessões" / "2024-05-02" / "Evolução.md", "nota");
    std::filesystem::create_directories(cofre / "Pacientes" / "Vazia" / "Sessões");
    std::filesystem::create_directories(cofre / "Modelos" / "x");
    teste::escrever_arquivo(cofre / "Pacientes" / "arquivo.md", "x");
    // A PDF in anexos or a nested note both count as documents. Subfolders, the area itself in any
    // spelling with ".", other areas, a different case ("pacientes") and plain files are not
    // patient folders. ".." and ".historico" are refused as paths.
    const std::pair<std::string, std::string> casos[] = {
        {"Pacientes/A", COM_DOCUMENTOS},
        {"Pacientes/C", COM_DOCUMENTOS},
        {"Pacientes/Vazia/Sessões", "Pasta não encontrada."},
        {"Modelos/x", "Pasta não encontrada."},
        {"Pacientes", "Pasta não encontrada."},
        {"Pacientes/.", "Pasta não encontrada."},  // not the whole area
        {"Pacientes/./", "Pasta não encontrada."},
        {"./Pacientes", "Pasta não encontrada."},
        {"pacientes/Vazia", "Pasta não encontrada."},
        {"Pacientes/Ninguém", "Pasta não encontrada."},
        {"Pacientes/arquivo.md", "Pasta não encontrada."},
        {"Pacientes/../Pacientes/Vazia", "Caminho não permitido."},
        {"Pacientes/.historico", "Caminho não permitido."},
    };
    for (const auto& [pasta, esperado] : casos) {
        EXPECT_EQ(pedir("apagar_pasta", {{"pasta", pasta}}), "erro: " + esperado) << pasta;
    }
    EXPECT_TRUE(lixeira_falsa.movidos.empty());
    // Refused folders stay on disk.
    EXPECT_TRUE(std::filesystem::is_directory(cofre / "Pacientes" / "Vazia"));
    proteger(false);
    EXPECT_EQ(pedir("apagar_pasta", {{"pasta", "Pacientes/Vazia"}}), "erro: " + TRANCADO);
}

TEST_F(RenomearApagar, ShowingAnItemInTheFileManager) {
    teste::escrever_arquivo(a / "a.md", "x");
    proteger(false);  // nothing is read: a locked vault shows too
    // A file and a folder both reach the fake file manager, with backslashes read as separators.
    EXPECT_EQ(pedir("mostrar_na_pasta", {{"caminho", "Pacientes/A/a.md"}}), "null");
    EXPECT_EQ(pedir("mostrar_na_pasta", {{"caminho", "Pacientes\\A"}}), "null");
    EXPECT_EQ(gerenciador_falso.mostrados, (std::vector<std::filesystem::path>{a / "a.md", a}));
    EXPECT_EQ(pedir("mostrar_na_pasta", {{"caminho", "../a.md"}}), "erro: Caminho não permitido.");
    // When the file manager refuses, the command fails with its own message.
    gerenciador_falso.recusar = true;
    EXPECT_EQ(pedir("mostrar_na_pasta", {{"caminho", "Pacientes/A/a.md"}}),
              "erro: Nenhum gerenciador de arquivos respondeu.");
}

// A document window is labelled by its path: it cannot follow a rename, so it is closed.
TEST_F(RenomearApagar, RenameClosesTheWindowOfTheOldPathOnly) {
    teste::escrever_arquivo(a / "2024-05-02 Anamnese.md", "x");
    teste::escrever_arquivo(a / "outro.md", "y");
    janelas_falsas.abrir(teste::janela_rotulada("main"));
    abrir_janela_de("Pacientes/A/2024-05-02 Anamnese.md");
    abrir_janela_de("Pacientes/A/outro.md");

    // A title that yields the same name closes nothing.
    EXPECT_EQ(renomear("Pacientes/A/2024-05-02 Anamnese.md", "Anamnese"), "Pacientes/A/2024-05-02 Anamnese.md");
    EXPECT_TRUE(janelas_falsas.pedidos_de_fechar.empty()) << "nothing renamed, nothing closed";

    EXPECT_EQ(renomear("Pacientes/A/2024-05-02 Anamnese.md", "Anamnese inicial"),
              "Pacientes/A/2024-05-02 Anamnese inicial.md");
    // Only the old path's window is asked to close; "main" and the other document's window stay
    // open.
    EXPECT_EQ(janelas_falsas.pedidos_de_fechar,
              std::vector<std::string>{rotulo_janela_documento("Pacientes/A/2024-05-02 Anamnese.md")});
    EXPECT_EQ(abertas(), (std::vector<std::string>{"main", rotulo_janela_documento("Pacientes/A/outro.md")}));

    // The label is made from the path exactly as it was sent.
    abrir_janela_de("Pacientes\\A\\outro.md");
    EXPECT_EQ(renomear("Pacientes\\A\\outro.md", "Outro"), "Pacientes/A/Outro.md");
    EXPECT_EQ(abertas(), (std::vector<std::string>{"main", rotulo_janela_documento("Pacientes/A/outro.md")}));

    // A window that refuses to close is no failure of the rename.
    janelas_falsas.recusar.insert(rotulo_janela_documento("Pacientes/A/Outro.md"));
    abrir_janela_de("Pacientes/A/Outro.md");
    EXPECT_EQ(renomear("Pacientes/A/Outro.md", "Terceiro"), "Pacientes/A/Terceiro.md");
}

// What was typed in the document's window is written before the file moves, so it goes along,
// to the new name or into the bin; nothing is left at the old path, and the window is closed.
TEST_F(RenomearApagar, TheWindowsLastWordsGoWithTheRenamedOrDeletedFile) {
    std::map<std::filesystem::path, std::string> levados;  // what the bin was handed, as it took it
    // Captures the file's bytes at the moment the trash takes it, since the fake keeps only paths.
    lixeira_falsa.ao_mover = [&](const std::filesystem::path& item) {
        if (std::filesystem::is_regular_file(item)) levados[item] = teste::ler_arquivo(item);
    };
    // Asking the window to save writes new text to the old path, standing for unsaved typing.
    janelas_falsas.ao_salvar = [&](std::string_view) { teste::escrever_arquivo(a / "a.md", "a última frase"); };
    const std::vector<std::pair<std::string, Json>> casos = {
        {"renomear_documento", {{"caminho", "Pacientes/A/a.md"}, {"titulo", "b"}}},
        {"apagar_documento", {{"caminho", "Pacientes/A/a.md"}}},
    };
    for (const auto& [comando, args] : casos) {
        // Each case starts with no "b.md", only "a.md", and its window open.
        std::filesystem::remove(a / "b.md");
        levados.clear();
        teste::escrever_arquivo(a / "a.md", "antes");
        abrir_janela_de("Pacientes/A/a.md");
        EXPECT_EQ(pedir(comando, args).rfind("erro", 0), std::string::npos) << comando;
        EXPECT_FALSE(std::filesystem::exists(a / "a.md")) << comando;
        // A rename is checked at the new name, a deletion at what the trash received.
        const std::string final = comando == "renomear_documento" ? teste::ler_arquivo(a / "b.md") : levados[a / "a.md"];
        EXPECT_EQ(final, "a última frase") << comando;
        EXPECT_EQ(abertas(), std::vector<std::string>{}) << comando;
    }
}

TEST_F(RenomearApagar, RenameWhoseHistoryFailsKeepsTheWindowOpen) {
    teste::escrever_arquivo(a / "a.md", "atual");
    teste::escrever_arquivo(cofre / ".historico/Pacientes/A/a.md/2024-05-01_10-00-00.md", "v1");
    teste::escrever_arquivo(cofre / ".historico/Pacientes/A/b.md/2023-01-01_10-00-00.md", "antigo");
    abrir_janela_de("Pacientes/A/a.md");
    // The collision on the history folder makes the rename fail, and the old path's window stays
    // open.
    EXPECT_EQ(renomear("Pacientes/A/a.md", "b").rfind("erro: ", 0), 0u);
    EXPECT_EQ(abertas(), std::vector<std::string>{rotulo_janela_documento("Pacientes/A/a.md")});
}

TEST_F(RenomearApagar, DeletingADocumentClosesItsWindow) {
    teste::escrever_arquivo(a / "a.md", "x");
    teste::escrever_arquivo(a / "b.md", "y");
    abrir_janela_de("Pacientes/A/a.md");
    abrir_janela_de("Pacientes/A/b.md");
    lixeira_falsa.recusar = true;
    teste::escrever_arquivo(cofre / ".lixeira", "um arquivo no lugar da pasta");
    // Both the trash and the bin fail, so the document stays and both windows remain.
    EXPECT_EQ(pedir("apagar_documento", {{"caminho", "Pacientes/A/a.md"}}).rfind("erro: ", 0), 0u);
    EXPECT_EQ(abertas().size(), 2u) << "a document that stays keeps its window";
    lixeira_falsa.recusar = false;
    // With the trash accepting, only the deleted document's window closes.
    EXPECT_EQ(pedir("apagar_documento", {{"caminho", "Pacientes/A/a.md"}}), "null");
    EXPECT_EQ(abertas(), std::vector<std::string>{rotulo_janela_documento("Pacientes/A/b.md")});
}

}  // namespace
}  // namespace quintara
