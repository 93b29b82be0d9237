/*
 * Tests the commands that list a patient's sessions, create a session, create a note inside a
 * session and delete a session, each called by name through rotear. The fixture builds a vault
 * holding Pacientes/Ana/Sessões and an Encerrados/Bia folder with no Sessões folder, and saves a
 * config that points at that vault. falha_de turns a reply into its error text or "<success>",
 * while json_de gives the reply's JSON. Deletions go through lixeira_falsa, and the tests read
 * back its recorded moves or the vault's own .lixeira folder.
 */
#include "apoio.hpp"
#include "comandos.hpp"

#include "cofre/arquivos.hpp"
#include "cofre/config.hpp"
#include "cripto/arquivo_cifrado.hpp"
#include "cripto/chave_sessao.hpp"
#include "pagina/sessoes.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace quintara {
namespace {

using teste::falha_de;
using teste::json_de;
using teste::rotear;

// What a command prints on its standard output, without the final line break.
std::string saida_de(const std::string& comando) {
    // Reads the pipe in 256-byte blocks until fread returns zero, then strips every trailing
    // newline, not just one. If popen fails, the result is the empty string.
    std::string texto;
    if (FILE* tubo = ::popen(comando.c_str(), "r")) {
        char bloco[256];
        while (std::size_t n = std::fread(bloco, 1, sizeof bloco, tubo)) texto.append(bloco, n);
        ::pclose(tubo);
    }
    while (!texto.empty() && texto.back() == '\n') texto.pop_back();
    return texto;
}

// raiz and lixeira_falsa come from teste::ComAmbiente, so each test gets its own root folder and
// its own fake trash.
class SessoesTest : public teste::ComAmbiente {
protected:
    SessoesTest() {
        // Ana gets a Sessões folder; Bia deliberately gets none, so tests can cover a patient
        // whose sessions folder is missing.
        std::filesystem::create_directories(ana / "Sessões");
        std::filesystem::create_directories(cofre / "Encerrados" / "Bia");
        salvar_config({.pasta_cofre = cofre.string(), .servidor = {}, .profissional = {}, .avisos = {}});
    }
    void pasta(const std::filesystem::path& caminho) { std::filesystem::create_directories(caminho); }

    // Default member initializers run before the constructor body, and ana is built from cofre, so
    // cofre must stay declared first.
    std::filesystem::path cofre = raiz.caminho() / "Cofre";
    std::filesystem::path ana = cofre / "Pacientes" / "Ana";
};

// A patient path is accepted only when it has exactly two pieces: "Pacientes" or "Encerrados"
// (case-sensitive), then an existing directory. Both slash kinds work, and repeated or trailing
// separators are ignored. A "." piece or a wrong piece count gives "not found". A ".." piece, a
// leading-dot name, a rooted path or any colon gives "not permitted".
TEST_F(SessoesTest, PatientFolderPathsAreTakenPieceByPiece) {
    teste::escrever_arquivo(cofre / "Pacientes" / "nota.md", "um arquivo");
    struct Caso {
        std::string pasta, erro;
    };
    const std::vector<Caso> casos = {
        {"Pacientes/Ana", ""},
        {"Pacientes//Ana/", ""},
        {"Pacientes\\Ana", ""},
        {"Encerrados/Bia", ""},
        {"Pacientes", "Pasta do paciente não encontrada."},
        {"Pacientes/Ana/Sessões", "Pasta do paciente não encontrada."},
        {"Outros/Ana", "Pasta do paciente não encontrada."},
        {"pacientes/Ana", "Pasta do paciente não encontrada."},
        {"Pacientes/./Ana", "Pasta do paciente não encontrada."},
        {"Pacientes/Carla", "Pasta do paciente não encontrada."},
        {"Pacientes/nota.md", "Pasta do paciente não encontrada."},
        {"", "Pasta do paciente não encontrada."},
        {"/Pacientes/Ana", "Caminho não permitido."},
        {"Pacientes/../Pacientes/Ana", "Caminho não permitido."},
        {"Pacientes/.Ana", "Caminho não permitido."},
        {"C:/Pacientes/Ana", "Caminho não permitido."},
        {"Pacientes/b:Bruno", "Caminho não permitido."},
    };
    for (const Caso& caso : casos) {
        for (const char* comando : {"sessoes", "nova_sessao"}) {
            // The date is always valid here, so nova_sessao can only fail on the path. Successful
            // calls each create a session folder, which later cases do not depend on.
            const Resposta resposta = rotear(comando, Json{{"pasta", caso.pasta}, {"data", "2024-05-01"}});
            // Both commands must give the same verdict for each path.
            EXPECT_EQ(falha_de(resposta), caso.erro.empty() ? "<success>" : caso.erro) << comando << " " << caso.pasta;
        }
    }
}

// A session path must be a valid patient path, then the exact piece "Sessões", then the name of an
// existing directory. Case, "." pieces, extra depth or a file all give "not found". A leading-dot
// name or ".." gives "not permitted".
TEST_F(SessoesTest, SessionFolderPathsAreTakenPieceByPiece) {
    pasta(ana / "Documentos" / "2024-05-01");
    pasta(ana / "sessões" / "2024-05-01");
    teste::escrever_arquivo(ana / "Sessões" / "arquivo", "x");
    struct Caso {
        std::string sessao, erro;
    };
    const std::vector<Caso> casos = {
        {"Pacientes/Ana/Sessões/2024-05-01", ""},
        {"Pacientes\\Ana\\Sessões\\2024-05-01\\", ""},
        {"Pacientes/Ana/Sessões", "Sessão não encontrada."},
        {"Pacientes/Ana/Documentos/2024-05-01", "Sessão não encontrada."},
        {"Pacientes/Ana/sessões/2024-05-01", "Sessão não encontrada."},
        {"Pacientes/Ana/Sessões/./2024-05-01", "Sessão não encontrada."},
        {"Pacientes/Ana/Sessões/2024-05-02", "Sessão não encontrada."},
        {"Pacientes/Ana/Sessões/arquivo", "Sessão não encontrada."},
        {"Modelos/Ana/Sessões/2024-05-01", "Sessão não encontrada."},
        {"Pacientes/Ana/Sessões/2024-05-01/x", "Sessão não encontrada."},
        {"Pacientes/Ana/Sessões/.2024-05-01", "Caminho não permitido."},
        {"Pacientes/Ana/../Ana/Sessões/2024-05-01", "Caminho não permitido."},
        {"\\Pacientes/Ana/Sessões/2024-05-01", "Caminho não permitido."},
    };
    for (const Caso& caso : casos) {
        pasta(ana / "Sessões" / "2024-05-01");  // apagar_sessao moves it away when it passes
        for (const char* comando : {"nota_da_sessao", "apagar_sessao"}) {
            // nota_da_sessao has just written Evolução.md, and deletion refuses a session holding
            // visible files, so the note is removed first; otherwise apagar_sessao would fail on
            // content rather than on the path.
            if (std::string(comando) == "apagar_sessao") std::filesystem::remove(ana / "Sessões" / "2024-05-01" / "Evolução.md");
            const Resposta resposta = rotear(comando, Json{{"sessao", caso.sessao}, {"tipo", "evolucao"}});
            EXPECT_EQ(falha_de(resposta), caso.erro.empty() ? "<success>" : caso.erro) << comando << " " << caso.sessao;
        }
    }
}

// The arguments are invalid on purpose. With the lock marker present, every command still reports
// the locked vault, so the lock check comes before path checks. After the config is cleared, the
// missing vault folder is reported instead, even though the marker file still exists.
TEST_F(SessoesTest, ChecksComeInOrderVaultFolderOpenVaultPath) {
    teste::escrever_arquivo(cofre / ".cofre-trancado.json", "{}");
    const std::vector<std::pair<std::string, Json>> chamadas = {
        {"sessoes", {{"pasta", "Outros"}}},
        {"nova_sessao", {{"pasta", "/"}, {"data", "x"}}},
        {"nota_da_sessao", {{"sessao", "x"}, {"tipo", "x"}}},
        {"apagar_sessao", {{"sessao", ".."}}},
    };
    for (const auto& [comando, args] : chamadas) {
        EXPECT_EQ(falha_de(rotear(comando, args)), "O cofre está trancado. Digite a senha para abrir.") << comando;
    }
    salvar_config({});
    for (const auto& [comando, args] : chamadas) {
        EXPECT_EQ(falha_de(rotear(comando, args)), "Escolha a pasta do cofre primeiro.") << comando;
    }
}

// The listing holds directories only, including symlinks to directories inside or outside the
// vault. Files and hidden names are left out. A name gets a date only when it starts with
// YYYY-MM-DD followed by the end or a space, so "2024-05-01_x" is undated.
TEST_F(SessoesTest, SessionsNewestFirstWithDateAndLabel) {
    for (const char* nome : {"2024-04-30", "Primeira consulta", "2024-05-01", "2024-05-01 2", "2024-05-01  extra ",
                             "2024-05-01_x", ".oculta", "2024-05-01 10"}) {
        pasta(ana / "Sessões" / nome);
    }
    teste::escrever_arquivo(ana / "Sessões" / "2024-06-01", "um arquivo não é sessão");
    pasta(raiz.caminho() / "Fora" / "2024-07-01");  // a session on another disk is a session all the same
    std::filesystem::create_directory_symlink(raiz.caminho() / "Fora" / "2024-07-01", ana / "Sessões" / "2024-07-01");
    std::filesystem::create_directory_symlink(ana / "Sessões" / "2024-04-30", ana / "Sessões" / "2024-03-03 link");

    const Json lista = json_de(rotear("sessoes", Json{{"pasta", "Pacientes/Ana"}}));
    std::vector<std::tuple<std::string, std::string, std::string>> obtidas;
    for (const Json& sessao : lista) {
        obtidas.emplace_back(sessao["caminho"], sessao["data"], sessao["rotulo"]);
        EXPECT_EQ(sessao["itens"], Json::array());
    }
    const std::string s = "Pacientes/Ana/Sessões/";
    // The order is by date, newest first, then by label in descending byte order. Undated entries
    // come last, with the full name as their label. Example: for 2024-05-01, "extra" > "2" > "10"
    // > "", because 'e' > '2' > '1'.
    EXPECT_EQ(obtidas, (std::vector<std::tuple<std::string, std::string, std::string>>{
                           {s + "2024-07-01", "2024-07-01", ""},
                           {s + "2024-05-01  extra ", "2024-05-01", "extra"},
                           {s + "2024-05-01 2", "2024-05-01", "2"},
                           {s + "2024-05-01 10", "2024-05-01", "10"},
                           {s + "2024-05-01", "2024-05-01", ""},
                           {s + "2024-04-30", "2024-04-30", ""},
                           {s + "2024-03-03 link", "2024-03-03", "link"},
                           {s + "Primeira consulta", "", "Primeira consulta"},
                           {s + "2024-05-01_x", "", "2024-05-01_x"},
                       }));
    // Comparing the dump fixes the key order caminho, data, rotulo, itens. It also shows that the
    // label is trimmed while caminho keeps the folder's spaces.
    ASSERT_GE(lista.size(), 2u);
    EXPECT_EQ(lista[1].dump(), R"({"caminho":"Pacientes/Ana/Sessões/2024-05-01  extra ","data":"2024-05-01",)"
                               R"("rotulo":"extra","itens":[]})");
}

// A missing Sessões folder, or a file in its place, is an empty list rather than an error.
TEST_F(SessoesTest, NoSessionsFolderOrAFileInItsPlaceGivesTheEmptyList) {
    EXPECT_EQ(json_de(rotear("sessoes", Json{{"pasta", "Encerrados/Bia"}})), Json::array());
    teste::escrever_arquivo(cofre / "Encerrados" / "Bia" / "Sessões", "arquivo");
    EXPECT_EQ(json_de(rotear("sessoes", Json{{"pasta", "Encerrados/Bia"}})), Json::array());
}

// Items are the files directly inside a session, including symlinks to files outside the vault.
// Hidden entries, subfolders and unrecognised files ("Carta.docx", "sem extensão", "Resumo.MD")
// are dropped, yet "a.PDF" and "scan.JPG" are kept.
TEST_F(SessoesTest, ItemsFilteredAndOrderedByKindThenName) {
    const auto sessao = ana / "Sessões" / "2024-05-01";
    for (const char* nome : {"Foto.png", "Laudo.pdf", "Anotação.md", "Evolução.md", "Carta.md", "Carta.docx", "Resumo.MD",
                             ".oculto.md", "anexos/dentro.png", "Evolução.txt", "scan.JPG", "2024-05-01 Evolução inicial.md",
                             "Anotações da semana.md", "b.pdf", "a.PDF", "sem extensão", "Evoluções.md"}) {
        teste::escrever_arquivo(sessao / nome, "x");
    }
    teste::escrever_arquivo(raiz.caminho() / "fora.png", "x");
    std::filesystem::create_symlink(raiz.caminho() / "fora.png", sessao / "fora.png");
    std::filesystem::create_symlink(sessao / "Foto.png", sessao / "Atalho.png");
    const Json lista = json_de(rotear("sessoes", Json{{"pasta", "Pacientes/Ana"}}));
    ASSERT_EQ(lista.size(), 1u) << lista.dump();
    std::vector<std::pair<std::string, std::string>> itens;
    for (const Json& item : lista[0]["itens"]) {
        itens.emplace_back(item["nome"], item["tipo"]);
        EXPECT_EQ(item["caminho"], "Pacientes/Ana/Sessões/2024-05-01/" + item["nome"].get<std::string>());
        // The four keys are nome, tipo, caminho and alterado_em. caminho is the session path plus
        // "/" plus nome.
        EXPECT_EQ(item.size(), 4u);
    }
    // Kinds come in the order evolucao, anotacao, documento, pdf, imagem, with names inside a kind
    // sorted in byte order. That is why "Laudo.pdf" precedes "a.PDF", and "2024-05-01 Evolução
    // inicial.md" precedes "Evolução.md". "Evoluções.md" counts only as a documento.
    EXPECT_EQ(itens, (std::vector<std::pair<std::string, std::string>>{
                         {"2024-05-01 Evolução inicial.md", "evolucao"},
                         {"Evolução.md", "evolucao"},
                         {"Evolução.txt", "evolucao"},
                         {"Anotação.md", "anotacao"},
                         {"Anotações da semana.md", "anotacao"},
                         {"Carta.md", "documento"},
                         {"Evoluções.md", "documento"},
                         {"Laudo.pdf", "pdf"},
                         {"a.PDF", "pdf"},
                         {"b.pdf", "pdf"},
                         {"Atalho.png", "imagem"},
                         {"Foto.png", "imagem"},
                         {"fora.png", "imagem"},
                         {"scan.JPG", "imagem"},
                     }));
}

// alterado_em must parse back through GNU date to exactly the seconds and nanoseconds that were
// set, so sub-second precision survives. It must also carry no 'Z' UTC suffix.
TEST_F(SessoesTest, ChangeTimeIsTheFilesOwnInLocalTime) {
    const auto arquivo = ana / "Sessões" / "2024-05-01" / "Evolução.md";
    teste::escrever_arquivo(arquivo, "x");
    for (const timespec momento : {timespec{1714570205, 0}, timespec{1714570205, 120000000}, timespec{1700000000, 123456789},
                                   timespec{1700000000, 5000}}) {
        const timespec tempos[2] = {momento, momento};
        // utimensat sets access and modification times to the same moment, and flag 0 follows
        // symlinks.
        ASSERT_EQ(::utimensat(AT_FDCWD, arquivo.c_str(), tempos, 0), 0);
        const Json lista = json_de(rotear("sessoes", Json{{"pasta", "Pacientes/Ana"}}));
        const std::string texto = lista[0]["itens"][0]["alterado_em"];
        char esperado[64];
        // %09ld pads nanoseconds to nine digits, matching date's %N. For example, 5000 becomes
        // "000005000".
        std::snprintf(esperado, sizeof esperado, "%lld.%09ld", static_cast<long long>(momento.tv_sec), momento.tv_nsec);
        EXPECT_EQ(saida_de("date -d '" + texto + "' +%s.%N"), esperado) << texto;
        EXPECT_EQ(texto.find('Z'), std::string::npos);
    }
}

// Leaving out the date and passing null both mean today. Repeats on the same day get the suffixes
// " 2" and " 3".
TEST_F(SessoesTest, NewSessionTodayThenNumbered) {
    const std::string hoje = saida_de("date +%Y-%m-%d");
    const std::string s = "Pacientes/Ana/Sessões/";
    std::vector<std::string> criadas;
    for (const Json& args : {Json{{"pasta", "Pacientes/Ana"}}, Json{{"pasta", "Pacientes/Ana"}, {"data", nullptr}},
                             Json{{"pasta", "Pacientes/Ana"}}}) {
        criadas.push_back(json_de(rotear("nova_sessao", args)).get<std::string>());
    }
    // The day is read before and after the calls. If it changed in between, the expected names
    // would be wrong, so the test is skipped.
    if (saida_de("date +%Y-%m-%d") != hoje) GTEST_SKIP() << "midnight passed during the test";
    EXPECT_EQ(criadas, (std::vector<std::string>{s + hoje, s + hoje + " 2", s + hoje + " 3"}));
    for (const std::string& criada : criadas) EXPECT_TRUE(std::filesystem::is_directory(cofre / criada));
}

// The date must be exactly four digits, a dash, two digits, a dash and two digits. There is no
// calendar check, so 2024-13-40 and 0000-00-00 are accepted. A repeated date gets the suffix " 2".
TEST_F(SessoesTest, NewSessionDateMustHaveTheShape) {
    struct Caso {
        std::string data, resposta;
    };
    const std::vector<Caso> casos = {
        {"2024-5-1", "Data inválida."},    {"01/05/2024", "Data inválida."}, {"2024-05-01 ", "Data inválida."},
        {"", "Data inválida."},            {"2024-05-011", "Data inválida."}, {" 2024-05-01", "Data inválida."},
        {"2024_05_01", "Data inválida."},  {"2024-05-0a", "Data inválida."},
        {"2024-13-40", "Pacientes/Bia/Sessões/2024-13-40"},
        {"0000-00-00", "Pacientes/Bia/Sessões/0000-00-00"},
        {"2024-05-01", "Pacientes/Bia/Sessões/2024-05-01"},
        {"2024-05-01", "Pacientes/Bia/Sessões/2024-05-01 2"},
    };
    pasta(cofre / "Pacientes" / "Bia");  // no "Sessões" yet: the first session creates it
    for (const Caso& caso : casos) {
        const Json resposta = json_de(rotear("nova_sessao", Json{{"pasta", "Pacientes/Bia"}, {"data", caso.data}}));
        // A failing reply decodes to an object with an "erro" field; a successful one decodes to
        // the created path string.
        if (resposta.is_object()) {
            EXPECT_EQ(resposta["erro"], caso.resposta) << caso.data;
        } else {
            EXPECT_EQ(resposta, caso.resposta) << caso.data;
        }
    }
    // A rejected date must not leave a folder behind.
    EXPECT_FALSE(std::filesystem::exists(cofre / "Pacientes" / "Bia" / "Sessões" / "2024-5-1"));
}

TEST_F(SessoesTest, NewSessionThroughBackslashesLandsInThePatientFolder) {
    EXPECT_EQ(json_de(rotear("nova_sessao", Json{{"pasta", "Pacientes\\Ana\\"}, {"data", "2024-05-01"}})),
              "Pacientes/Ana/Sessões/2024-05-01");
    EXPECT_TRUE(std::filesystem::is_directory(ana / "Sessões" / "2024-05-01"));
    // The vault root should still hold only the fixture's Pacientes and Encerrados, so the
    // backslash path was split into pieces rather than used as one folder name.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cofre), std::filesystem::directory_iterator()), 2)
        << "nothing new at the vault's top";
}

// When Sessões is a file, creation fails with the system's message, which names Sessões, and the
// file's content is left untouched.
TEST_F(SessoesTest, NewSessionFailsWithTheSystemsTextWhenSessoesIsAFile) {
    teste::escrever_arquivo(cofre / "Encerrados" / "Bia" / "Sessões", "arquivo");
    const std::string erro = falha_de(rotear("nova_sessao", Json{{"pasta", "Encerrados/Bia"}, {"data", "2024-05-01"}}));
    EXPECT_NE(erro, "<success>");
    EXPECT_NE(erro.find("Sessões"), std::string::npos) << erro;
    EXPECT_EQ(teste::ler_arquivo(cofre / "Encerrados" / "Bia" / "Sessões"), "arquivo");
}

// The note's first line takes day, month and year from the folder name's date, with no calendar
// check (2024-13-40 gives 40/13/2024), and ignores any label. An undated folder gets a heading
// without a date. Either way the file ends with a blank line.
TEST_F(SessoesTest, NoteTextComesFromTheSessionFolderName) {
    struct Caso {
        std::string sessao, tipo, caminho, bytes;
    };
    const std::vector<Caso> casos = {
        {"2024-05-01", "evolucao", "Evolução.md", "# Evolu\xC3\xA7\xC3\xA3o \xC2\xB7 01/05/2024\n\n"},
        {"2024-05-01 2", "anotacao", "Anotação.md", "# Anota\xC3\xA7\xC3\xA3o \xC2\xB7 01/05/2024\n\n"},
        {"1999-12-31 extra", "evolucao", "Evolução.md", "# Evolu\xC3\xA7\xC3\xA3o \xC2\xB7 31/12/1999\n\n"},
        {"2024-13-40", "anotacao", "Anotação.md", "# Anota\xC3\xA7\xC3\xA3o \xC2\xB7 40/13/2024\n\n"},
        {"Primeira consulta", "evolucao", "Evolução.md", "# Evolu\xC3\xA7\xC3\xA3o\n\n"},
        {"2024-05-01_x", "anotacao", "Anotação.md", "# Anota\xC3\xA7\xC3\xA3o\n\n"},
    };
    for (const Caso& caso : casos) {
        pasta(ana / "Sessões" / caso.sessao);
        const std::string sessao = "Pacientes/Ana/Sessões/" + caso.sessao;
        EXPECT_EQ(json_de(rotear("nota_da_sessao", Json{{"sessao", sessao}, {"tipo", caso.tipo}})),
                  sessao + "/" + caso.caminho);
        EXPECT_EQ(teste::ler_arquivo(ana / "Sessões" / caso.sessao / caso.caminho), caso.bytes) << caso.sessao;
    }
}

TEST_F(SessoesTest, NoteKindIsExactAndAnExistingNoteIsLeftAlone) {
    pasta(ana / "Sessões" / "2024-05-01");
    const Json args = {{"sessao", "Pacientes/Ana/Sessões/2024-05-01"}};
    // Only the exact strings "evolucao" and "anotacao" are valid kinds. Case, accents, padding and
    // the empty string are all rejected, and nothing is written.
    for (const char* tipo : {"Evolucao", "evolução", "EVOLUCAO", "", "anotação", "evolucao "}) {
        Json com_tipo = args;
        com_tipo["tipo"] = tipo;
        EXPECT_EQ(falha_de(rotear("nota_da_sessao", com_tipo)), "Tipo inválido.") << tipo;
    }
    EXPECT_TRUE(std::filesystem::is_empty(ana / "Sessões" / "2024-05-01"));

    teste::escrever_arquivo(ana / "Sessões" / "2024-05-01" / "Evolução.md", "minhas notas");
    pasta(ana / "Sessões" / "2024-05-01" / "Anotação.md");
    Json evolucao = args, anotacao = args;
    evolucao["tipo"] = "evolucao";
    anotacao["tipo"] = "anotacao";
    // An existing note path is returned as it is, without writing. The same holds even when that
    // path is a directory.
    EXPECT_EQ(json_de(rotear("nota_da_sessao", evolucao)), "Pacientes/Ana/Sessões/2024-05-01/Evolução.md");
    EXPECT_EQ(json_de(rotear("nota_da_sessao", anotacao)), "Pacientes/Ana/Sessões/2024-05-01/Anotação.md");
    EXPECT_EQ(teste::ler_arquivo(ana / "Sessões" / "2024-05-01" / "Evolução.md"), "minhas notas");
    EXPECT_TRUE(std::filesystem::is_directory(ana / "Sessões" / "2024-05-01" / "Anotação.md"));
}

// Once a session key is set, the lock marker no longer blocks commands. The note is then written
// in sealed form on disk, and reading it through ler_arquivo_cofre gives back the plain heading.
TEST_F(SessoesTest, NoteInAProtectedVaultIsSealed) {
    pasta(ana / "Sessões" / "2024-05-01");
    teste::escrever_arquivo(cofre / ".cofre-trancado.json", "{}");
    definir_chave_sessao(Chave{std::array<std::uint8_t, TAMANHO_CHAVE>{7, 7, 7}});
    EXPECT_EQ(json_de(rotear("nota_da_sessao", Json{{"sessao", "Pacientes/Ana/Sessões/2024-05-01"}, {"tipo", "evolucao"}})),
              "Pacientes/Ana/Sessões/2024-05-01/Evolução.md");
    const auto nota = ana / "Sessões" / "2024-05-01" / "Evolução.md";
    EXPECT_TRUE(tem_forma_cifrada(teste::ler_arquivo(nota)));
    EXPECT_EQ(ler_arquivo_cofre(cofre, nota), "# Evolu\xC3\xA7\xC3\xA3o \xC2\xB7 01/05/2024\n\n");
}

// A session is deleted only if every entry in it is hidden, whether file or folder. One empty
// visible subfolder is enough to block it. A success returns null and the folder leaves its place.
TEST_F(SessoesTest, DeletingMovesOnlyASessionWithNothingButHiddenEntries) {
    struct Caso {
        std::string sessao;
        std::vector<std::string> arquivos, pastas;
        bool apaga;
    };
    const std::vector<Caso> casos = {
        {"2024-05-01", {}, {}, true},
        {"2024-05-02", {".DS_Store"}, {".oculta"}, true},
        {"2024-05-03", {}, {"vazia"}, false},
        {"2024-05-04", {"Evolução.md"}, {}, false},
        {"2024-05-05", {".x", "anexo.png"}, {}, false},
    };
    for (const Caso& caso : casos) {
        const auto sessao = ana / "Sessões" / caso.sessao;
        pasta(sessao);
        for (const std::string& arquivo : caso.arquivos) teste::escrever_arquivo(sessao / arquivo, "x");
        for (const std::string& sub : caso.pastas) pasta(sessao / sub);
        const Resposta resposta = rotear("apagar_sessao", Json{{"sessao", "Pacientes/Ana/Sessões/" + caso.sessao}});
        if (caso.apaga) {
            EXPECT_EQ(json_de(resposta), Json(nullptr)) << caso.sessao;
            EXPECT_EQ(lixeira_falsa.movidos.back(), sessao);
            EXPECT_FALSE(std::filesystem::exists(sessao));
        } else {
            EXPECT_EQ(falha_de(resposta), "A sessão tem arquivos. Apague os arquivos antes.") << caso.sessao;
            EXPECT_TRUE(std::filesystem::is_directory(sessao));
        }
    }
    // Only the two sessions with nothing but hidden entries reached the trash.
    EXPECT_EQ(lixeira_falsa.movidos.size(), 2u);
}

// When the trash refuses, the session moves under the vault's .lixeira folder, into a subfolder
// whose name is not fixed. It keeps its vault-relative path and its contents, so the test scans
// every entry there for the moved file.
TEST_F(SessoesTest, DeletingFallsBackToTheVaultsBin) {
    lixeira_falsa.recusar = true;
    teste::escrever_arquivo(ana / "Sessões" / "2024-05-01" / ".DS_Store", "mac");
    EXPECT_EQ(json_de(rotear("apagar_sessao", Json{{"sessao", "Pacientes/Ana/Sessões/2024-05-01"}})), Json(nullptr));
    EXPECT_FALSE(std::filesystem::exists(ana / "Sessões" / "2024-05-01"));
    bool achado = false;
    for (const auto& carimbo : std::filesystem::directory_iterator(cofre / ".lixeira")) {
        achado |= teste::ler_arquivo(carimbo.path() / "Pacientes/Ana/Sessões/2024-05-01/.DS_Store") == "mac";
    }
    EXPECT_TRUE(achado);
}

}  // namespace
}  // namespace quintara
