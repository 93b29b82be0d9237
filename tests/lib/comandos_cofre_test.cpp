/*
 * Drives the vault commands through teste::chamar against a vault prepared by the ComCofre
 * fixture, checking exact JSON replies and error sentences. It covers listing documents, patients
 * and versions, reading documents and versions, and closing or reopening a patient folder. For
 * each command it checks the order in which a bad path, a missing folder, a taken target, a wrong
 * extension and a locked vault are reported. After proteger(false) the commands answer with the
 * locked sentence. janelas_falsas stands in for the app's windows, recording close requests,
 * refusals, slow windows and discarded saves.
 */
#include "cofre_de_teste.hpp"

#include "cofre/controle.hpp"
#include "comum/erro.hpp"
#include "cripto/arquivo_cifrado.hpp"
#include "sistema/janelas_da_aplicacao.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace quintara {
namespace {

// The exact sentence every command here returns while the vault is locked.
const std::string TRANCADO = "O cofre está trancado. Digite a senha para abrir.";
constexpr long NANOS = 123'456'700;

class ComandosCofre : public teste::ComCofre {
protected:
    // The reply as compact JSON, or "erro: <sentence>".
    std::string pedir(const std::string& comando, const Json& args) {
        const auto r = teste::chamar(comando, args);
        // A success carries the reply in valor; a failure carries only the sentence in erro.
        return r.ok() ? r.valor->dump() : "erro: " + r.erro;
    }
    // The patient folder most tests write into, relative to the test vault.
    std::filesystem::path ana = cofre / "Pacientes" / "Ana";
};

TEST_F(ComandosCofre, DocumentsOfAFolderNewestNameFirst) {
    const std::pair<const char*, time_t> arquivos[] = {
        {"2024-05-02 Anamnese.md", 1714671000}, {"2024-06-10 Relatório.pdf", 1718031600}, {"Contrato.md", 1700000000}};
    for (const auto& [nome, segundos] : arquivos) {
        teste::escrever_arquivo(ana / nome, "x");
        // Each file gets its own whole seconds with the shared NANOS, so the reply's time can be
        // matched per file.
        teste::definir_mtime(ana / nome, {segundos, NANOS});
    }
    const auto r = teste::chamar("documentos", {{"pasta", "Pacientes/Ana"}});
    ASSERT_TRUE(r.ok()) << r.erro;
    std::vector<std::string> linhas;
    for (const Json& item : *r.valor) {
        std::vector<std::string> chaves;
        for (const auto& [chave, valor] : item.items()) chaves.push_back(chave);
        // The key order is part of what the front end receives, so it is checked as well as the
        // values.
        EXPECT_EQ(chaves, (std::vector<std::string>{"caminho", "nome", "tipo", "alterado_em"}));
        linhas.push_back(item["caminho"].get<std::string>() + "|" + item["nome"].get<std::string>() + "|" +
                         item["tipo"].get<std::string>());
        // The time text reads back, with the system's own reader, as the file's last write.
        const std::string alterado = item["alterado_em"];
        // The system's date parses the reply's text, and "+%s.%N" prints epoch seconds and
        // nanoseconds for an exact comparison.
        const std::string lido = teste::data_do_sistema("-d '" + alterado + "' +%s.%N");
        // Looks up the seconds set for this item by its file name.
        const time_t segundos = std::find_if(std::begin(arquivos), std::end(arquivos), [&](const auto& a) {
                                    return item["nome"] == a.first;
                                })->second;
        EXPECT_EQ(lido, std::to_string(segundos) + ".123456700") << alterado;
        EXPECT_NE(alterado.find(".1234567"), std::string::npos) << alterado;
    }
    // The order is by name, descending, not by mtime: "Contrato.md" comes first because 'C' sorts
    // after the digits, though its mtime is the oldest; "tipo" is the extension without its dot.
    EXPECT_EQ(linhas, (std::vector<std::string>{"Pacientes/Ana/Contrato.md|Contrato.md|md",
                                                "Pacientes/Ana/2024-06-10 Relatório.pdf|2024-06-10 Relatório.pdf|pdf",
                                                "Pacientes/Ana/2024-05-02 Anamnese.md|2024-05-02 Anamnese.md|md"}));
}

TEST_F(ComandosCofre, DocumentsRefusalsAndEmptyFolders) {
    // A path that climbs out of the vault is refused.
    EXPECT_EQ(pedir("documentos", {{"pasta", "../x"}}), "erro: Caminho não permitido.");
    // A folder that does not exist lists as empty rather than failing.
    EXPECT_EQ(pedir("documentos", {{"pasta", "Pacientes/Ninguém"}}), "[]");
    proteger(false);
    // A locked vault is reported before a bad path.
    EXPECT_EQ(pedir("documentos", {{"pasta", "../x"}}), "erro: " + TRANCADO);
}

TEST_F(ComandosCofre, PatientListAsTheFrontEndReceivesIt) {
    std::filesystem::create_directories(cofre / "Encerrados" / "bia");
    teste::escrever_arquivo(ana / "a.md", "x");
    gravar_controle(cofre, ana, Controle{"p-1", "2024-05-01T10:00:00-03:00", std::nullopt, std::nullopt});
    // Pacientes entries come before Encerrados ones; "bia" has no record, so its paciente_id is
    // null, and with no files its count is 0.
    EXPECT_EQ(pedir("pacientes_cofre", Json::object()),
              R"([{"caminho":"Pacientes/Ana","nome":"Ana","paciente_id":"p-1","encerrado":false,"documentos":1},)"
              R"({"caminho":"Encerrados/bia","nome":"bia","paciente_id":null,"encerrado":true,"documentos":0}])");
    proteger(false);
    EXPECT_EQ(pedir("pacientes_cofre", Json::object()), "erro: " + TRANCADO);
}

TEST_F(ComandosCofre, ReadingADocument) {
    teste::escrever_arquivo(ana / "Laudo.md", "# Laudo\n\nçã");
    // Only a lowercase ".md" opens: "Laudo.MD" is refused even though the file exists.
    teste::escrever_arquivo(ana / "Laudo.MD", "x");
    EXPECT_EQ(pedir("ler_documento", {{"caminho", "Pacientes/Ana/Laudo.md"}}), Json("# Laudo\n\nçã").dump());
    EXPECT_EQ(pedir("ler_documento", {{"caminho", "Pacientes/Ana/Laudo.MD"}}), "erro: Só documentos .md abrem no editor.");
    EXPECT_EQ(pedir("ler_documento", {{"caminho", "Pacientes/Ana/Laudo.pdf"}}),
              "erro: Só documentos .md abrem no editor.");
    // A missing file gives the system's ENOENT text followed by the full path in parentheses.
    EXPECT_EQ(pedir("ler_documento", {{"caminho", "Pacientes/Ana/Falta.md"}}),
              "erro: " + texto_do_sistema(ENOENT) + " (" + (ana / "Falta.md").string() + ")");
    // The version history folder cannot be read through ler_documento.
    EXPECT_EQ(pedir("ler_documento", {{"caminho", ".historico/x.md"}}), "erro: Caminho não permitido.");

    proteger(false);
    // The wrong extension is reported before the locked vault.
    EXPECT_EQ(pedir("ler_documento", {{"caminho", "Pacientes/Ana/Laudo.MD"}}), "erro: Só documentos .md abrem no editor.");
    EXPECT_EQ(pedir("ler_documento", {{"caminho", "Pacientes/Ana/Laudo.md"}}), "erro: " + TRANCADO);
    // Setting the session key lifts the lock for reads, and a file sealed with that key comes back
    // as its plain text.
    definir_chave_sessao(teste::chave_de_teste());
    teste::escrever_arquivo(ana / "Selado.md", cifrar_conteudo(teste::chave_de_teste(), "segredo"));
    EXPECT_EQ(pedir("ler_documento", {{"caminho", "Pacientes/Ana/Selado.md"}}), "\"segredo\"");
}

TEST_F(ComandosCofre, VersionsListedNewestFirstEvenWhileLocked) {
    const std::string doc = "Pacientes/Ana/2024-05-02 Anamnese.md";
    // A document with no history folder yet has an empty version list.
    EXPECT_EQ(pedir("versoes", {{"caminho", doc}}), "[]") << "no history folder yet";
    const auto historico = cofre / ".historico" / "Pacientes" / "Ana" / "2024-05-02 Anamnese.md";
    // Only date-time names ending in lowercase ".md" count as versions, so "notas.txt" and "x.MD"
    // are left out.
    for (const char* nome : {"2024-05-02_14-30-00.md", "notas.txt", "x.MD", "2024-06-01_09-00-00.md"}) {
        teste::escrever_arquivo(historico / nome, nome);
    }
    proteger(false);
    // Newest first, and "quando" is built from the id: "2024-06-01_09-00-00.md" gives "2024:06:01
    // 09:00:00".
    EXPECT_EQ(pedir("versoes", {{"caminho", doc}}),
              R"([{"id":"2024-06-01_09-00-00.md","quando":"2024:06:01 09:00:00"},)"
              R"({"id":"2024-05-02_14-30-00.md","quando":"2024:05:02 14:30:00"}])");
    EXPECT_EQ(pedir("versoes", {{"caminho", "Pacientes\\Ana\\2024-05-02 Anamnese.md"}}),
              pedir("versoes", {{"caminho", doc}}))
        << "both separators name the same history";
    EXPECT_EQ(pedir("versoes", {{"caminho", "../Ana/x.md"}}), "erro: Caminho não permitido.");
}

TEST_F(ComandosCofre, ReadingAVersion) {
    const std::string doc = "Pacientes/Ana/2024-05-02 Anamnese.md";
    const auto historico = cofre / ".historico" / "Pacientes" / "Ana" / "2024-05-02 Anamnese.md";
    teste::escrever_arquivo(historico / "2024-05-02_10-30-00.md", "versão antiga");
    teste::escrever_arquivo(historico / "x.MD", "maiúsculas");
    teste::escrever_arquivo(cofre / ".historico" / "Pacientes" / "Ana" / "fora.md", "fora do histórico");
    EXPECT_EQ(pedir("ler_versao", {{"caminho", doc}, {"id", "2024-05-02_10-30-00.md"}}), Json("versão antiga").dump());
    // Refused ids: an empty stem, uppercase ".MD", any separator, dot-dot, hidden names, a
    // trailing slash, and an embedded NUL, built with an explicit length of 5 so the NUL is kept.
    for (const std::string& id : std::vector<std::string>{".md", "x.MD", "a/b.md", "a\\b.md", "", "md", "..", "../fora.md", "..\\fora.md",
                                 ".oculto.md", std::string("a\0.md", 5), "2024-05-02_10-30-00.md/"}) {
        EXPECT_EQ(pedir("ler_versao", {{"caminho", doc}, {"id", id}}), "erro: Versão inválida.") << id;
    }
    // A well-formed id with no file behind it is not "invalid"; it reports the system's ENOENT
    // text with the version's path.
    EXPECT_EQ(pedir("ler_versao", {{"caminho", doc}, {"id", "2099-01-01_00-00-00.md"}}),
              "erro: " + texto_do_sistema(ENOENT) + " (" + (historico / "2099-01-01_00-00-00.md").string() + ")");
    EXPECT_EQ(pedir("ler_versao", {{"caminho", "../x.md"}, {"id", "2024-05-02_10-30-00.md"}}),
              "erro: Caminho não permitido.");
    proteger(false);
    EXPECT_EQ(pedir("ler_versao", {{"caminho", doc}, {"id", "2024-05-02_10-30-00.md"}}), "erro: " + TRANCADO);
}

TEST_F(ComandosCofre, ClosingAndReopeningAPatient) {
    teste::escrever_arquivo(ana / "a.md", "doc");
    teste::escrever_arquivo(cofre / ".historico" / "Pacientes" / "Ana" / "a.md" / "2024-05-02_10-30-00.md", "v");
    gravar_controle(cofre, ana, Controle{"p-1", "2024-05-01T10:00:00-03:00", std::nullopt, std::nullopt});

    // The close time written into the record must fall between these two readings.
    const timespec antes = agora();
    EXPECT_EQ(pedir("encerrar_paciente", {{"caminho", "Pacientes/Ana"}, {"encerrar", true}}), "\"Encerrados/Ana\"");
    const timespec depois = agora();
    // The folder moves under Encerrados and its history under .historico moves with it, leaving no
    // old history behind.
    EXPECT_FALSE(std::filesystem::exists(ana));
    EXPECT_EQ(teste::ler_arquivo(cofre / "Encerrados" / "Ana" / "a.md"), "doc");
    EXPECT_EQ(teste::ler_arquivo(cofre / ".historico" / "Encerrados" / "Ana" / "a.md" / "2024-05-02_10-30-00.md"), "v");
    EXPECT_FALSE(std::filesystem::exists(cofre / ".historico" / "Pacientes" / "Ana"));
    Controle fechado = ler_controle_para_alterar(cofre, cofre / "Encerrados" / "Ana");
    ASSERT_TRUE(fechado.encerrado_em.has_value());
    // date reads the record's close time back as epoch seconds; the bounds allow 1 µs slack for
    // rounding.
    const long double lido = std::stold(teste::data_do_sistema("-d '" + *fechado.encerrado_em + "' +%s.%N"));
    EXPECT_GE(lido, antes.tv_sec + antes.tv_nsec / 1e9L - 1e-6L);
    EXPECT_LE(lido, depois.tv_sec + depois.tv_nsec / 1e9L + 1e-6L);
    EXPECT_EQ(fechado.paciente_id, "p-1");
    EXPECT_EQ(fechado.criado_em, "2024-05-01T10:00:00-03:00");

    // Once moved, the old path no longer names a folder.
    EXPECT_EQ(pedir("encerrar_paciente", {{"caminho", "Pacientes/Ana"}, {"encerrar", true}}),
              "erro: Pasta não encontrada.");
    EXPECT_EQ(pedir("encerrar_paciente", {{"caminho", "Encerrados/Ana"}, {"encerrar", true}}),
              "erro: Já existe uma pasta com esse nome no destino.")
        << "the target of a folder already closed is itself";

    // Reopening moves the folder back and leaves the record exactly as it was before closing, with
    // both optional fields empty again.
    EXPECT_EQ(pedir("encerrar_paciente", {{"caminho", "Encerrados/Ana"}, {"encerrar", false}}), "\"Pacientes/Ana\"");
    const Controle reaberto = ler_controle_para_alterar(cofre, ana);
    EXPECT_EQ(reaberto, (Controle{"p-1", "2024-05-01T10:00:00-03:00", std::nullopt, std::nullopt}));
    EXPECT_EQ(teste::ler_arquivo(cofre / ".historico" / "Pacientes" / "Ana" / "a.md" / "2024-05-02_10-30-00.md"), "v");
}

TEST_F(ComandosCofre, ClosingRefusalsInTheirOrder) {
    std::filesystem::create_directories(ana);
    std::filesystem::create_directories(cofre / "Encerrados" / "Ana");
    std::filesystem::create_directories(cofre / "Encerrados" / "Bia");
    teste::escrever_arquivo(cofre / "Encerrados" / "Ana" / "fica.md", "fica");
    teste::escrever_arquivo(cofre / "Pacientes" / "solto.md", "x");
    teste::escrever_arquivo(cofre / "Encerrados" / "Caio", "um arquivo com o nome");
    std::filesystem::create_directories(cofre / "Pacientes" / "Caio");
    // Each case shows which refusal wins: a taken target beats the rest, a file is not a folder,
    // an empty path or "." is invalid, and an escaping path is refused.
    const std::tuple<std::string, bool, std::string> casos[] = {
        {"Encerrados/Ana", false, "Já existe uma pasta com esse nome no destino."},
        {"Pacientes/Ana", true, "Já existe uma pasta com esse nome no destino."},
        {"Pacientes/Caio", true, "Já existe uma pasta com esse nome no destino."},  // a file counts too
        {"Pacientes/solto.md", true, "Pasta não encontrada."},
        {"Pacientes/Ninguém", true, "Pasta não encontrada."},
        {"", true, "Pasta inválida."},
        {".", false, "Pasta inválida."},
        {"../Ana", true, "Caminho não permitido."},
    };
    for (const auto& [caminho, encerrar, esperado] : casos) {
        EXPECT_EQ(pedir("encerrar_paciente", {{"caminho", caminho}, {"encerrar", encerrar}}), "erro: " + esperado)
            << caminho;
    }
    // None of the refused requests touched either side.
    EXPECT_EQ(teste::ler_arquivo(cofre / "Encerrados" / "Ana" / "fica.md"), "fica");
    EXPECT_TRUE(std::filesystem::is_directory(ana));

    // A locked vault is reported only once the folder is found and its target free.
    proteger(false);
    EXPECT_EQ(pedir("encerrar_paciente", {{"caminho", "Pacientes/Ninguém"}, {"encerrar", true}}),
              "erro: Pasta não encontrada.");
    EXPECT_EQ(pedir("encerrar_paciente", {{"caminho", "Pacientes/Ana"}, {"encerrar", true}}),
              "erro: Já existe uma pasta com esse nome no destino.");
    // Bia's target Pacientes/Bia is free, so only now does the lock show.
    EXPECT_EQ(pedir("encerrar_paciente", {{"caminho", "Encerrados/Bia"}, {"encerrar", false}}), "erro: " + TRANCADO);
    EXPECT_TRUE(std::filesystem::is_directory(cofre / "Encerrados" / "Bia"));
}

TEST_F(ComandosCofre, ClosingARecordlessFolderGivesItOne) {
    std::filesystem::create_directories(cofre / "Pacientes" / "Feita à mão");
    EXPECT_EQ(pedir("encerrar_paciente", {{"caminho", "Pacientes/Feita à mão"}, {"encerrar", true}}),
              "\"Encerrados/Feita à mão\"");
    const Controle controle = ler_controle_para_alterar(cofre, cofre / "Encerrados" / "Feita à mão");
    EXPECT_FALSE(controle.criado_em.empty());
    // date's "%F" prints YYYY-MM-DD, so the new criado_em must start with a date that parses back
    // to itself.
    EXPECT_EQ(controle.criado_em.substr(0, 10), teste::data_do_sistema("-d '" + controle.criado_em + "' +%F"));
    EXPECT_TRUE(controle.encerrado_em.has_value());
    EXPECT_FALSE(controle.paciente_id.has_value());
}

// A record that exists but cannot be read is never replaced by one built from nothing: in a
// protected vault it holds the only copy of the patient's name.
TEST_F(ComandosCofre, ARecordThatCannotBeReadIsNotReplaced) {
    proteger();
    // A key of a different value from the vault's, so its seal fails to open.
    std::array<std::uint8_t, TAMANHO_CHAVE> outra{};
    outra.fill(0x77);
    const std::string selado_por_outra = cifrar_conteudo(Chave(outra), R"({"criado_em":"x","nome":"Ana"})");
    // One record sealed by the other key and one that is not valid JSON; the second sentence names
    // the record by its path in the vault.
    const std::pair<std::string, std::string> casos[] = {
        {selado_por_outra, "Arquivo danificado ou de outro cofre."},
        {"{ não é o registro", "Registro do paciente danificado (Encerrados/Paciente 0001 (2024-05)/.cofre.json)."},
    };
    for (const auto& [bytes, esperado] : casos) {
        // Encerrados is emptied each round so the target is free again.
        std::filesystem::remove_all(cofre / "Encerrados");
        std::filesystem::create_directories(cofre / "Encerrados");
        const auto pasta = cofre / "Pacientes" / "Paciente 0001 (2024-05)";
        teste::escrever_arquivo(pasta / ".cofre.json", bytes);
        EXPECT_EQ(pedir("encerrar_paciente", {{"caminho", "Pacientes/Paciente 0001 (2024-05)"}, {"encerrar", true}}),
                  "erro: " + esperado);
        // The folder has moved anyway, and its unreadable record arrives byte for byte rather than
        // rebuilt.
        EXPECT_EQ(teste::ler_arquivo(cofre / "Encerrados" / "Paciente 0001 (2024-05)" / ".cofre.json"), bytes);
    }
}

// Windows of documents below a folder that moves would save into a folder that no longer exists:
// they close, found by their old paths; the other windows stay.
TEST_F(ComandosCofre, ClosingAPatientClosesTheWindowsBelowItsFolder) {
    // Documents at several depths under Ana, a non-md one among them; all count as below the
    // folder.
    const std::vector<std::string> de_ana = {"Pacientes/Ana/a.md", "Pacientes/Ana/Sessões/2024-05-02/Evolução.md",
                                             "Pacientes/Ana/Outros/fundo/laudo.pdf"};
    for (const std::string& caminho : de_ana) teste::escrever_arquivo(cofre / caminho, "x");
    // "Ana Clara" shares Ana's name as a prefix but is another folder, so its window must stay.
    teste::escrever_arquivo(cofre / "Pacientes/Ana Clara/a.md", "x");
    teste::escrever_arquivo(cofre / "Pacientes/Bia/a.md", "x");
    const std::vector<std::string> ficam = {"main", "painel", rotulo_janela_documento("Pacientes/Ana Clara/a.md"),
                                            rotulo_janela_documento("Pacientes/Bia/a.md")};
    for (const std::string& rotulo : ficam) janelas_falsas.abrir(teste::janela_rotulada(rotulo));
    for (const std::string& caminho : de_ana) {
        janelas_falsas.abrir(teste::janela_rotulada(rotulo_janela_documento(caminho)));
    }
    // A refused close leaves that window open without stopping close requests to the others.
    janelas_falsas.recusar.insert(rotulo_janela_documento(de_ana[0]));  // refusing does not stop the others

    EXPECT_EQ(pedir("encerrar_paciente", {{"caminho", "Pacientes/Ana"}, {"encerrar", true}}), "\"Encerrados/Ana\"");
    std::vector<std::string> esperadas = ficam;
    esperadas.push_back(rotulo_janela_documento(de_ana[0]));
    // The windows left are the kept ones plus the refusing one, in opening order.
    EXPECT_EQ(janelas_falsas.rotulos(), esperadas);
    // Compared as a set: every window below the folder was asked to close, in no checked order.
    EXPECT_EQ(std::set<std::string>(janelas_falsas.pedidos_de_fechar.begin(), janelas_falsas.pedidos_de_fechar.end()),
              (std::set<std::string>{rotulo_janela_documento(de_ana[0]), rotulo_janela_documento(de_ana[1]),
                                     rotulo_janela_documento(de_ana[2])}));

    // Reopening closes the windows opened under the closed folder's paths.
    janelas_falsas.pedidos_de_fechar.clear();
    // A window opened under the closed folder's path is closed when the folder reopens.
    janelas_falsas.abrir(teste::janela_rotulada(rotulo_janela_documento("Encerrados/Ana/a.md")));
    EXPECT_EQ(pedir("encerrar_paciente", {{"caminho", "Encerrados/Ana"}, {"encerrar", false}}), "\"Pacientes/Ana\"");
    EXPECT_EQ(janelas_falsas.pedidos_de_fechar, std::vector<std::string>{rotulo_janela_documento("Encerrados/Ana/a.md")});
}

// What was typed in a window of the folder is written before the folder moves, so it goes
// along; a window too slow to close is closed without its save once the folder has moved, since
// its save would bring the folder back at its old path.
TEST_F(ComandosCofre, TheWindowsLastWordsMoveWithThePatient) {
    std::map<std::string, std::string> caminho_do_rotulo;
    // Stands in for a window saving its text as it closes, writing to its document's path.
    janelas_falsas.ao_fechar = [&](std::string_view rotulo) {
        teste::escrever_arquivo(cofre / caminho_do_rotulo.at(std::string(rotulo)), "a última frase");
    };
    struct Caso {
        std::string de, para;
        bool encerrar;
    };
    // Runs a close, then a reopen that moves the same folder back.
    for (const Caso& caso : {Caso{"Pacientes/Ana", "Encerrados/Ana", true}, Caso{"Encerrados/Ana", "Pacientes/Ana", false}}) {
        janelas_falsas.descartadas.clear();
        const std::string lenta = rotulo_janela_documento(caso.de + "/b.md");
        for (const std::string nome : {"/a.md", "/Sessões/2024-05-02/Evolução.md", "/b.md"}) {
            teste::escrever_arquivo(cofre / (caso.de + nome), "antes");
            caminho_do_rotulo[rotulo_janela_documento(caso.de + nome)] = caso.de + nome;
            janelas_falsas.abrir(teste::janela_rotulada(rotulo_janela_documento(caso.de + nome)));
        }
        // The window of "b.md" is made slow, so it is expected to be discarded rather than saved.
        janelas_falsas.lentas = {lenta};
        EXPECT_EQ(pedir("encerrar_paciente", {{"caminho", caso.de}, {"encerrar", caso.encerrar}}),
                  "\"" + caso.para + "\"");
        // Saves from windows that closed in time were written before the move, so they are found
        // at the new path.
        EXPECT_EQ(teste::ler_arquivo(cofre / (caso.para + "/a.md")), "a última frase") << caso.para;
        EXPECT_EQ(teste::ler_arquivo(cofre / (caso.para + "/Sessões/2024-05-02/Evolução.md")), "a última frase");
        // The old folder stays gone: the slow window's save did not bring it back.
        EXPECT_FALSE(std::filesystem::exists(cofre / caso.de)) << caso.de;
        EXPECT_EQ(janelas_falsas.rotulos(), std::vector<std::string>{});
        // Only the slow window's save was discarded.
        EXPECT_EQ(janelas_falsas.descartadas, std::vector<std::string>{lenta});
    }
}

}  // namespace
}  // namespace quintara
