#include "cofre/senha_de_teste.hpp"

#include "cofre/controle.hpp"
#include "cofre/pastas_neutras.hpp"
#include "cripto/arquivo_cifrado.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <regex>
#include <set>

namespace quintara {
namespace {

using teste::abrir_pelo_formato;
using teste::erro_de;

// The current local month as the system's `date` gives it.
std::string mes_corrente() {
    std::FILE* saida = ::popen("date +%Y-%m", "r");
    char linha[32] = {};
    const bool lido = std::fgets(linha, sizeof linha, saida) != nullptr;
    ::pclose(saida);
    std::string mes = lido ? linha : "";
    while (!mes.empty() && mes.back() == '\n') mes.pop_back();
    return mes;
}

TEST(SepararNomeEMes, SplitsOnlyAValidMonthSuffix) {
    const std::string agora = mes_corrente();
    ASSERT_EQ(agora.size(), 7u);
    const std::vector<std::tuple<std::string, std::string, std::string>> casos = {
        {"Nome Exemplo (2024-03)", "Nome Exemplo", "2024-03"},
        {"Paciente 0007 (2023-11)", "Paciente 0007", "2023-11"},
        {"Nome Exemplo", "Nome Exemplo", agora},
        {"Nome Exemplo (março)", "Nome Exemplo (março)", agora},
        {"Nome (2024-ab)", "Nome", "2024-ab"},      // the two after "-" are not examined
        {"Nome (2024-1)", "Nome (2024-1)", agora},  // seven bytes after " ("
        {"Nome (20240-1)", "Nome (20240-1)", agora},
        {"Nome (x) (2024-03)", "Nome (x)", "2024-03"},  // the last " (" counts
        {" (2024-03)", "", "2024-03"},
        // The counter of a taken name after the month belongs to neither part.
        {"Nome (2024-05) 2", "Nome", "2024-05"},
        {"Nome (2024-05) 12", "Nome", "2024-05"},
        {"Turma (2024-05) 2 (2026-12)", "Turma (2024-05) 2", "2026-12"},
        {"Sala 2", "Sala 2", agora},
        {"Nome (2024-05) 2a", "Nome (2024-05) 2a", agora},
        {"Nome (2024-05) ", "Nome (2024-05) ", agora},
        {"Nome (2024-05)  2", "Nome (2024-05)  2", agora},
        {"Nome (2024-05)2", "Nome (2024-05)2", agora},
        {"Nome (2024-05) ２", "Nome (2024-05) ２", agora},
        {"Nome (2024-03", "Nome (2024-03", agora},
        {"Nome(2024-03)", "Nome(2024-03)", agora},
        {"Nome (２０２４-03)", "Nome (２０２４-03)", agora},  // ASCII digits only
        {"", "", agora},
    };
    for (const auto& [pasta, nome, mes] : casos) {
        const auto [nome_obtido, mes_obtido] = separar_nome_e_mes(pasta);
        EXPECT_EQ(nome_obtido, nome) << pasta;
        EXPECT_EQ(mes_obtido, mes) << pasta;
    }
}

class PastasNeutras : public teste::ComSenha {
protected:
    PastasNeutras() { teste::escrever_arquivo(arquivo_de_senha(), "{}"); }

    std::filesystem::path pasta(const std::string& relativo) { return cofre / relativo; }

    void criar(const std::string& relativo, const std::optional<Controle>& registro, bool selar = true) {
        std::filesystem::create_directories(pasta(relativo));
        teste::escrever_arquivo(pasta(relativo) / "doc.md", "documento de " + relativo);
        if (!registro) return;
        const std::string texto = serializar_controle(*registro);
        teste::escrever_arquivo(pasta(relativo) / ".cofre.json", selar ? cifrar_conteudo(chave, texto) : texto);
    }

    // The record as stored, opened by the format; nullopt when missing or not sealed.
    std::optional<Controle> registro(const std::string& relativo) {
        const auto caminho = pasta(relativo) / ".cofre.json";
        if (!std::filesystem::exists(caminho)) return std::nullopt;
        const auto texto = abrir_pelo_formato(chave, teste::ler_arquivo(caminho));
        if (!texto) return std::nullopt;
        return interpretar_controle(*texto);
    }

    std::vector<std::string> pastas_de(const std::string& area) {
        std::vector<std::string> nomes;
        for (const auto& entrada : std::filesystem::directory_iterator(cofre / area)) {
            nomes.push_back(entrada.path().filename().string());
        }
        std::sort(nomes.begin(), nomes.end());
        return nomes;
    }

    const Chave chave = teste::chave_de(3);
};

TEST_F(PastasNeutras, AReadableFolderGetsANeutralNameAndItsNameGoesIntoTheRecord) {
    criar("Encerrados/Nome Exemplo (2024-03)",
          Controle{"pac-1", "2024-03-01T09:00:00-03:00", "2024-06-30T18:00:00-03:00", std::nullopt});
    teste::escrever_arquivo(cofre / ".historico/Encerrados/Nome Exemplo (2024-03)/doc.md/2024-03-02_10-00-00.md", "v1");

    neutralizar_pastas_pacientes(cofre, chave);
    EXPECT_EQ(pastas_de("Encerrados"), std::vector<std::string>{"Paciente 0001 (2024-03)"});
    EXPECT_EQ(registro("Encerrados/Paciente 0001 (2024-03)"),
              (Controle{"pac-1", "2024-03-01T09:00:00-03:00", "2024-06-30T18:00:00-03:00", "Nome Exemplo"}));
    EXPECT_EQ(teste::ler_arquivo(cofre / ".historico/Encerrados/Paciente 0001 (2024-03)/doc.md/2024-03-02_10-00-00.md"),
              "v1");
    EXPECT_FALSE(std::filesystem::exists(cofre / ".historico/Encerrados/Nome Exemplo (2024-03)"));
    EXPECT_EQ(teste::ler_arquivo(pasta("Encerrados/Paciente 0001 (2024-03)") / "doc.md"),
              "documento de Encerrados/Nome Exemplo (2024-03)")
        << "the folder's contents move with it untouched";
}

// A patient folder that is a link: the link takes the neutral name and gives it back, the folder
// it leads to keeps its own. An area that is a link: the folders are renamed where they lie.
TEST_F(PastasNeutras, LinkedFoldersAndAreasAreRenamedWhereTheNameLies) {
    teste::PastaTemporaria fora;
    std::filesystem::create_directories(fora.caminho() / "Ana" / "Sessões");
    std::filesystem::create_directories(fora.caminho() / "Encerrados" / "Bia (2023-02)");
    std::filesystem::create_directories(cofre / "Pacientes");
    std::filesystem::remove_all(cofre / "Encerrados");
    std::filesystem::create_directory_symlink(fora.caminho() / "Ana", cofre / "Pacientes" / "Ana (2024-05)");
    std::filesystem::create_directory_symlink(fora.caminho() / "Encerrados", cofre / "Encerrados");

    neutralizar_pastas_pacientes(cofre, chave);
    const auto ligacao = cofre / "Pacientes" / "Paciente 0001 (2024-05)";
    EXPECT_TRUE(std::filesystem::is_symlink(ligacao));
    EXPECT_EQ(std::filesystem::read_symlink(ligacao), fora.caminho() / "Ana");
    EXPECT_EQ(registro("Pacientes/Paciente 0001 (2024-05)")->nome, "Ana");
    EXPECT_TRUE(std::filesystem::exists(fora.caminho() / "Ana" / ".cofre.json"));
    EXPECT_TRUE(std::filesystem::is_symlink(cofre / "Encerrados"));
    EXPECT_TRUE(std::filesystem::is_directory(fora.caminho() / "Encerrados" / "Paciente 0002 (2023-02)"));
    EXPECT_EQ(registro("Encerrados/Paciente 0002 (2023-02)")->nome, "Bia");

    devolver_nomes_legiveis(cofre, chave);
    EXPECT_EQ(std::filesystem::read_symlink(cofre / "Pacientes" / "Ana (2024-05)"), fora.caminho() / "Ana");
    EXPECT_TRUE(std::filesystem::is_directory(fora.caminho() / "Encerrados" / "Bia (2023-02)"));
    EXPECT_EQ(pastas_de("Pacientes"), std::vector<std::string>{"Ana (2024-05)"});
}

TEST_F(PastasNeutras, MonthCreationTimeAndNumbering) {
    criar("Pacientes/Sem Mês", Controle{});  // no suffix, empty criado_em
    criar("Pacientes/Paciente 0001 (2023-01)", Controle{{}, "2023-01-05T10:00:00-03:00", {}, "Já Neutra"});
    criar("Encerrados/Paciente 0003 (2023-02)", Controle{{}, "x", {}, "Outra"});
    criar("Encerrados/Sem Registro (2022-12)", std::nullopt);

    neutralizar_pastas_pacientes(cofre, chave);
    const std::string mes = mes_corrente();
    // "Pacientes" comes first; numbers that either area already carries are skipped.
    EXPECT_EQ(pastas_de("Pacientes"),
              (std::vector<std::string>{"Paciente 0001 (2023-01)", "Paciente 0002 (" + mes + ")"}));
    EXPECT_EQ(pastas_de("Encerrados"),
              (std::vector<std::string>{"Paciente 0003 (2023-02)", "Paciente 0004 (2022-12)"}));
    EXPECT_EQ(registro("Pacientes/Paciente 0001 (2023-01)"),
              (Controle{{}, "2023-01-05T10:00:00-03:00", {}, "Já Neutra"}));
    EXPECT_EQ(registro("Encerrados/Paciente 0003 (2023-02)")->criado_em, "x") << "a non-empty time is kept";
    for (const auto& [relativo, nome] :
         {std::pair{"Pacientes/Paciente 0002 (" + mes + ")", "Sem Mês"},
          std::pair{std::string("Encerrados/Paciente 0004 (2022-12)"), "Sem Registro"}}) {
        const auto lido = registro(relativo);
        ASSERT_TRUE(lido) << relativo;
        EXPECT_EQ(lido->nome, nome);
        // A fresh creation time: local RFC 3339 with the offset, which `date -d` reads back.
        EXPECT_TRUE(
            std::regex_match(lido->criado_em, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?[+-]\d\d:\d\d)")))
            << lido->criado_em;
        EXPECT_EQ(std::system(("date -d '" + lido->criado_em + "' >/dev/null").c_str()), 0) << lido->criado_em;
    }
}

// A folder counts as neutral only with both a `nome` and the "Paciente " prefix.
TEST_F(PastasNeutras, WhichFoldersAreAlreadyNeutral) {
    const std::string mes = mes_corrente();
    criar("Pacientes/Paciente 0003 (2024-01)", Controle{{}, "2024-01-01T00:00:00-03:00", {}, "Nome Guardado"});
    const auto antes = teste::ler_arquivo(pasta("Pacientes/Paciente 0003 (2024-01)") / ".cofre.json");
    criar("Encerrados/Paciente 0005 (2024-02)", std::nullopt);                                // no record
    criar("Encerrados/Renomeada à Mão (2024-04)", Controle{{}, "c", {}, "Nome Verdadeiro"});  // nome, not neutral
    criar("Encerrados/paciente 0009 (2024-06)", Controle{{}, "c", {}, "Caixa"});              // prefix is exact

    neutralizar_pastas_pacientes(cofre, chave);
    EXPECT_EQ(teste::ler_arquivo(pasta("Pacientes/Paciente 0003 (2024-01)") / ".cofre.json"), antes)
        << "a neutral folder with its name keeps its record untouched";
    // The others get new numbers (in the order the system lists them) and keep their months.
    std::map<std::string, std::string> mes_por_nome;
    for (const std::string& nova : pastas_de("Encerrados")) {
        ASSERT_TRUE(std::regex_match(nova, std::regex(R"(Paciente 000[124] \(2024-0\d\))"))) << nova;
        const auto lido = registro("Encerrados/" + nova);
        ASSERT_TRUE(lido && lido->nome) << nova;
        mes_por_nome[*lido->nome] = nova.substr(15, 7);
    }
    EXPECT_EQ(mes_por_nome, (std::map<std::string, std::string>{
                                {"Paciente 0005", "2024-02"}, {"Nome Verdadeiro", "2024-04"}, {"Caixa", "2024-06"}}));
}

// A record that is there but cannot be read is never replaced: the patient's name or platform
// link may be in it. That folder stays exactly as it is, the others are done, and the pass
// succeeds, so that such a record cannot keep the vault from opening.
TEST_F(PastasNeutras, AnUnreadableRecordIsKeptWhileTheOthersAreDone) {
    const std::vector<std::string> casos = {
        cifrar_conteudo(teste::chave_de(9), serializar_controle(Controle{{}, "c", {}, "X"})),  // another key
        "{\"nome\": \"Maria\"",                                                                // not the record
        std::string("\xFF\xFE", 2),                                                            // not text
    };
    for (const std::string& bytes : casos) {
        std::filesystem::remove_all(cofre / "Pacientes");
        std::filesystem::remove_all(cofre / "Encerrados");
        criar("Pacientes/Ilegível (2024-01)", std::nullopt);
        teste::escrever_arquivo(pasta("Pacientes/Ilegível (2024-01)") / ".cofre.json", bytes);
        criar("Encerrados/Legível (2024-02)", Controle{});
        EXPECT_EQ(erro_de([&] { neutralizar_pastas_pacientes(cofre, chave); }), "(sem erro)");
        EXPECT_EQ(pastas_de("Pacientes"), std::vector<std::string>{"Ilegível (2024-01)"});
        EXPECT_EQ(teste::ler_arquivo(pasta("Pacientes/Ilegível (2024-01)") / ".cofre.json"), bytes);
        EXPECT_EQ(pastas_de("Encerrados"), std::vector<std::string>{"Paciente 0001 (2024-02)"});
    }
}

// The name is in the record before the folder gives it up: a failure of the record write leaves
// the readable name. A history folder already under a neutral name takes its number, so the
// folder's own history never meets it.
TEST_F(PastasNeutras, TheRecordHoldsTheNameBeforeTheFolderLosesIt) {
    criar("Pacientes/Maria Silva (2024-05)", Controle{{}, "c", {}, std::nullopt});
    // The record cannot be written: its temporary name is taken by a folder.
    std::filesystem::create_directories(pasta("Pacientes/Maria Silva (2024-05)") / ".cofre.json.salvando");
    EXPECT_NE(erro_de([&] { neutralizar_pastas_pacientes(cofre, chave); }), "(sem erro)");
    EXPECT_EQ(pastas_de("Pacientes"), std::vector<std::string>{"Maria Silva (2024-05)"});
    std::filesystem::remove(pasta("Pacientes/Maria Silva (2024-05)") / ".cofre.json.salvando");

    teste::escrever_arquivo(cofre / ".historico/Pacientes/Maria Silva (2024-05)/doc.md/v.md", "v");
    teste::escrever_arquivo(cofre / ".historico/Pacientes/Paciente 0001 (2024-05)/outro.md", "o");
    EXPECT_EQ(erro_de([&] { neutralizar_pastas_pacientes(cofre, chave); }), "(sem erro)");
    EXPECT_EQ(pastas_de("Pacientes"), std::vector<std::string>{"Paciente 0002 (2024-05)"});
    EXPECT_EQ(registro("Pacientes/Paciente 0002 (2024-05)")->nome, "Maria Silva");
    EXPECT_EQ(teste::ler_arquivo(cofre / ".historico/Pacientes/Paciente 0002 (2024-05)/doc.md/v.md"), "v");
    EXPECT_EQ(teste::ler_arquivo(cofre / ".historico/Pacientes/Paciente 0001 (2024-05)/outro.md"), "o");
}

TEST_F(PastasNeutras, ReadableNamesComeBackFromTheRecord) {
    const std::string mes = mes_corrente();
    const std::string longo(90, 'L');
    std::string riso;  // 80 characters of four bytes: with its month, more than a name holds
    for (int i = 0; i < 80; ++i) riso += "\xF0\x9F\x98\x80";
    criar("Pacientes/Paciente 0002 (2024-03)", Controle{"p2", "c2", {}, "Nome Exemplo"});
    teste::escrever_arquivo(cofre / ".historico/Pacientes/Paciente 0002 (2024-03)/doc.md/v.md", "v");
    criar("Pacientes/Paciente 0003 (2024-03)", Controle{{}, "c3", {}, "Nome Exemplo"});  // same name and month
    criar("Pacientes/Paciente 0004", Controle{{}, "c4", {}, "a/b:c*d"});                 // no month; unsafe characters
    criar("Encerrados/Paciente 0005 (2023-09)", Controle{{}, "c5", "e5", longo});
    criar("Encerrados/Paciente 0009 (2023-09)", Controle{{}, "c9", {}, riso});
    criar("Encerrados/Paciente 0010 (2023-09)", Controle{{}, "c10", {}, riso});
    criar("Encerrados/Paciente 0006 (2023-10)", Controle{{}, "c6", {}, std::nullopt});  // no nome: keeps its name
    criar("Encerrados/Paciente 0007 (2023-11)", std::nullopt);                          // no record
    criar("Encerrados/Paciente 0008 (2023-12)", std::nullopt);
    teste::escrever_arquivo(pasta("Encerrados/Paciente 0008 (2023-12)") / ".cofre.json", "estragado");

    devolver_nomes_legiveis(cofre, chave);
    EXPECT_EQ(pastas_de("Pacientes"), (std::vector<std::string>{"Nome Exemplo (2024-03)", "Nome Exemplo (2024-03) 2",
                                                                "a b c d (" + mes + ")"}));
    EXPECT_EQ(pastas_de("Encerrados"),
              (std::vector<std::string>{std::string(80, 'L') + " (2023-09)", "Paciente 0006 (2023-10)",
                                        "Paciente 0007 (2023-11)", "Paciente 0008 (2023-12)",
                                        riso.substr(0, 240) + " (2023-09) 2", riso.substr(0, 244) + " (2023-09)"}));
    // Which of the two namesakes got " 2" follows the system's listing order.
    const bool primeiro = registro("Pacientes/Nome Exemplo (2024-03)")->paciente_id == "p2";
    const std::string de_p2 = primeiro ? "Nome Exemplo (2024-03)" : "Nome Exemplo (2024-03) 2";
    const std::string de_c3 = primeiro ? "Nome Exemplo (2024-03) 2" : "Nome Exemplo (2024-03)";
    EXPECT_EQ(registro("Pacientes/" + de_p2), (Controle{"p2", "c2", {}, std::nullopt}));
    EXPECT_EQ(registro("Pacientes/" + de_c3), (Controle{{}, "c3", {}, std::nullopt}));
    EXPECT_EQ(teste::ler_arquivo(cofre / ".historico/Pacientes" / de_p2 / "doc.md/v.md"), "v");
    EXPECT_EQ(registro("Pacientes/a b c d (" + mes + ")"), (Controle{{}, "c4", {}, std::nullopt}));
    EXPECT_EQ(registro("Encerrados/" + std::string(80, 'L') + " (2023-09)"), (Controle{{}, "c5", "e5", std::nullopt}));
    EXPECT_EQ(registro("Encerrados/Paciente 0006 (2023-10)"), (Controle{{}, "c6", {}, std::nullopt}));
    EXPECT_EQ(teste::ler_arquivo(pasta("Encerrados/Paciente 0008 (2023-12)") / ".cofre.json"), "estragado");
}

// A folder already carrying its readable name (a removal that stopped between the rename and
// the record, or a rename by hand) keeps it: no " 2", and so no month lost on the next try.
TEST_F(PastasNeutras, AFolderAlreadyUnderItsReadableNameKeepsIt) {
    criar("Pacientes/Ana Souza (2024-05)", Controle{{}, "c", {}, "Ana Souza"});
    teste::escrever_arquivo(cofre / ".historico/Pacientes/Ana Souza (2024-05)/doc.md/v.md", "v");
    devolver_nomes_legiveis(cofre, chave);
    EXPECT_EQ(pastas_de("Pacientes"), std::vector<std::string>{"Ana Souza (2024-05)"});
    EXPECT_EQ(registro("Pacientes/Ana Souza (2024-05)"), (Controle{{}, "c", {}, std::nullopt}));
    EXPECT_EQ(teste::ler_arquivo(cofre / ".historico/Pacientes/Ana Souza (2024-05)/doc.md/v.md"), "v");
}

// Neutral and back: every folder finds its name, month, contents and history again.
TEST_F(PastasNeutras, NeutralAndBackRestoresTheLayout) {
    const std::vector<std::string> nomes = {"Pacientes/Ana Souza (2024-05)", "Pacientes/Bruno Lima (2023-12)",
                                            "Encerrados/Carla Dias (2021-01)", "Encerrados/Ana Souza (2024-05)"};
    for (const std::string& nome : nomes) {
        criar(nome, Controle{{}, "c", {}, std::nullopt});
        teste::escrever_arquivo(cofre / ".historico" / nome / "doc.md/v.md", "versão de " + nome);
    }
    neutralizar_pastas_pacientes(cofre, chave);
    for (const char* area : {"Pacientes", "Encerrados"}) {
        for (const std::string& nome : pastas_de(area)) EXPECT_TRUE(nome.starts_with("Paciente ")) << nome;
    }
    devolver_nomes_legiveis(cofre, chave);
    for (const std::string& nome : nomes) {
        EXPECT_EQ(teste::ler_arquivo(cofre / nome / "doc.md"), "documento de " + nome);
        EXPECT_EQ(teste::ler_arquivo(cofre / ".historico" / nome / "doc.md/v.md"), "versão de " + nome);
        EXPECT_EQ(registro(nome), (Controle{{}, "c", {}, std::nullopt}));
    }
}

// Two patients of one name and month: the second folder carries the counter after the month.
// Both keep their month and their name through the round trip, and no counter is taken into a
// name. Which of the two gets " 2" back follows the order the folders are listed in.
TEST_F(PastasNeutras, TheCounterOfATakenNameSurvivesTheRoundTrip) {
    const std::set<std::string> nomes = {"Maria José (2024-05)", "Maria José (2024-05) 2"};
    for (const std::string& nome : nomes) criar("Pacientes/" + nome, Controle{{}, "c", {}, std::nullopt});
    neutralizar_pastas_pacientes(cofre, chave);
    for (const std::string& neutra : pastas_de("Pacientes")) {
        EXPECT_TRUE(neutra.ends_with(" (2024-05)")) << neutra;
        EXPECT_EQ(registro("Pacientes/" + neutra)->nome, "Maria José") << neutra;
    }
    devolver_nomes_legiveis(cofre, chave);
    const auto pastas = pastas_de("Pacientes");
    EXPECT_EQ(std::set<std::string>(pastas.begin(), pastas.end()), nomes);
    std::set<std::string> documentos;
    for (const std::string& nome : nomes) documentos.insert(teste::ler_arquivo(cofre / "Pacientes" / nome / "doc.md"));
    EXPECT_EQ(documentos.size(), 2u) << "each folder keeps one patient's documents";
}

// The history folders of patient folders that no longer exist (deleted outside the program)
// carry patients' names too: each takes a neutral name with its month, unless it is the history
// of the one neutral folder that lost it (a pass stopped between the folder's rename and its
// history's move), which it joins. Neutral names and histories whose folder exists stay.
TEST_F(PastasNeutras, OrphanHistoriesTakeNeutralNamesOrJoinTheirFolder) {
    const auto versao = [&](const std::string& historico) {
        teste::escrever_arquivo(cofre / ".historico" / historico / "doc.md/v.md", "versão de " + historico);
    };
    criar("Pacientes/Paciente 0001 (2024-05)", Controle{{}, "c", {}, "Ana Souza"});  // lost its history
    criar("Pacientes/Paciente 0002 (2024-06)", Controle{{}, "c", {}, "Bia"});        // two namesakes without one
    criar("Pacientes/Paciente 0003 (2024-06)", Controle{{}, "c", {}, "Bia"});
    criar("Encerrados/Carla (2023-01)", Controle{});
    for (const char* historico :
         {"Pacientes/Ana Souza (2024-05)", "Pacientes/Bia (2024-06)", "Encerrados/Pedro Arco-Íris (2026-12)",
          "Encerrados/Paciente 0009 (2020-01)", "Encerrados/Carla (2023-01)"}) {
        versao(historico);
    }
    teste::escrever_arquivo(cofre / ".historico/Pacientes/solto.md", "x");  // not a folder: no patient's

    neutralizar_pastas_pacientes(cofre, chave);
    std::map<std::string, std::string> historicos;  // folder under .historico → whose versions it holds
    for (const char* area : {"Pacientes", "Encerrados"}) {
        for (const auto& entrada : std::filesystem::directory_iterator(cofre / ".historico" / area)) {
            const std::string nome = std::string(area) + "/" + entrada.path().filename().string();
            historicos[nome] = entrada.is_directory() ? teste::ler_arquivo(entrada.path() / "doc.md/v.md") : "";
        }
    }
    EXPECT_EQ(historicos, (std::map<std::string, std::string>{
                              {"Pacientes/Paciente 0001 (2024-05)", "versão de Pacientes/Ana Souza (2024-05)"},
                              {"Pacientes/Paciente 0005 (2024-06)", "versão de Pacientes/Bia (2024-06)"},
                              {"Pacientes/solto.md", ""},
                              {"Encerrados/Paciente 0004 (2023-01)", "versão de Encerrados/Carla (2023-01)"},
                              {"Encerrados/Paciente 0006 (2026-12)", "versão de Encerrados/Pedro Arco-Íris (2026-12)"},
                              {"Encerrados/Paciente 0009 (2020-01)", "versão de Encerrados/Paciente 0009 (2020-01)"},
                          }));
}

// Giving readable names back never stops at a history folder already under the name: a folder
// with a history of its own takes the next free name; one without takes that history along
// with the name, as it lost it when the pass that gave it a neutral name stopped.
TEST_F(PastasNeutras, AHistoryUnderTheReadableNameNeverStopsTheRemoval) {
    criar("Pacientes/Paciente 0001 (2026-12)", Controle{{}, "c", {}, "Pedro Arco-Íris"});
    teste::escrever_arquivo(cofre / ".historico/Pacientes/Paciente 0001 (2026-12)/doc.md/v.md", "a própria");
    teste::escrever_arquivo(cofre / ".historico/Pacientes/Pedro Arco-Íris (2026-12)/doc.md/v.md", "a órfã");
    criar("Encerrados/Paciente 0002 (2024-05)", Controle{{}, "c", {}, "Ana"});
    teste::escrever_arquivo(cofre / ".historico/Encerrados/Ana (2024-05)/doc.md/v.md", "a perdida");

    EXPECT_EQ(erro_de([&] { devolver_nomes_legiveis(cofre, chave); }), "(sem erro)");
    EXPECT_EQ(pastas_de("Pacientes"), std::vector<std::string>{"Pedro Arco-Íris (2026-12) 2"});
    EXPECT_EQ(teste::ler_arquivo(cofre / ".historico/Pacientes/Pedro Arco-Íris (2026-12) 2/doc.md/v.md"), "a própria");
    EXPECT_EQ(teste::ler_arquivo(cofre / ".historico/Pacientes/Pedro Arco-Íris (2026-12)/doc.md/v.md"), "a órfã");
    EXPECT_EQ(pastas_de("Encerrados"), std::vector<std::string>{"Ana (2024-05)"});
    EXPECT_EQ(teste::ler_arquivo(cofre / ".historico/Encerrados/Ana (2024-05)/doc.md/v.md"), "a perdida");
}

}  // namespace
}  // namespace quintara
