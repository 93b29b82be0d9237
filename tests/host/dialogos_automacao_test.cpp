/*
 * Tests the automated dialogs, which answer folder, save, open and multi-file dialogs from a queue
 * file with one JSON value per line. Each call takes the top line and removes it, and the next
 * call gets the line after it. A string is a path, null is a cancel, and an object holding only a
 * string erro throws Erro with that sentence. Multi-file dialogs take a list of paths and erro
 * objects, and anything else throws. A missing file and a queue with no answers left also throw,
 * so a run out of scripted answers fails instead of looking like a cancel. The last tests read the
 * automation switches from the environment.
 */
#include "apoio.hpp"

#include "comum/erro.hpp"
#include "host/automacao.hpp"
#include "host/dialogos_automacao.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <variant>

namespace quintara {
namespace {

using Resultado = std::variant<std::optional<std::filesystem::path>, std::string>;

// Folds the two outcomes of escolher_pasta into one variant, so a single EXPECT_EQ compares a
// path, a cancel or a thrown sentence.
Resultado escolher(DialogosDeAutomacao& dialogos) {
    try {
        return dialogos.escolher_pasta("main", "Onde guardar o cofre?");
    } catch (const Erro& falha) {
        return std::string(falha.what());
    }
}

TEST(DialogosDeAutomacao, AnswersFromTheTopOfTheQueueAndConsumesIt) {
    teste::PastaTemporaria raiz;
    const auto fila = raiz.caminho() / "fila.jsonl";
    // The last answer has no trailing newline and is still read. Paths keep their spaces and
    // accented letters as written.
    teste::escrever_arquivo(fila,
                            "\"/tmp/Pasta com espaço/Cofre ç\"\n"
                            "null\n"
                            "{\"erro\": \"Permissão negada\"}\n"
                            "\"/último\"");
    DialogosDeAutomacao dialogos(fila);
    // Five calls for four answers: the fifth finds the queue used up and throws instead of
    // cancelling.
    const Resultado esperados[] = {
        std::optional<std::filesystem::path>("/tmp/Pasta com espaço/Cofre ç"),
        std::optional<std::filesystem::path>(),
        std::string("Permissão negada"),
        std::optional<std::filesystem::path>("/último"),
        std::string("A fila de respostas dos diálogos está vazia."),
    };
    for (const Resultado& esperado : esperados) EXPECT_EQ(escolher(dialogos), esperado);
    // Each answer is removed as it is used, so after the last one the file holds nothing.
    EXPECT_EQ(teste::ler_arquivo(fila), "");
}

TEST(DialogosDeAutomacao, AMissingQueueOrAMalformedAnswerIsAFailureNotACancel) {
    teste::PastaTemporaria raiz;
    const auto fila = raiz.caminho() / "fila.jsonl";
    // The queue file has not been written yet, so the first call finds it missing.
    DialogosDeAutomacao dialogos(fila);
    EXPECT_EQ(escolher(dialogos), Resultado(std::string("A fila de respostas dos diálogos não existe.")));
    // Each invalid line is quoted back exactly as written: an unquoted path, an empty string, a
    // number, a non-string erro, and an erro object with another member. Blank lines are not
    // answers, so a queue of only blank lines reads as empty.
    const std::pair<std::string, std::string> casos[] = {
        {"/sem/aspas\n", "Resposta de diálogo inválida na fila: /sem/aspas"},
        {"\"\"\n", "Resposta de diálogo inválida na fila: \"\""},
        {"42\n", "Resposta de diálogo inválida na fila: 42"},
        {"{\"erro\": 1}\n", "Resposta de diálogo inválida na fila: {\"erro\": 1}"},
        {"{\"erro\": \"x\", \"mais\": 1}\n", "Resposta de diálogo inválida na fila: {\"erro\": \"x\", \"mais\": 1}"},
        {"\n\n", "A fila de respostas dos diálogos está vazia."},
    };
    for (const auto& [conteudo, frase] : casos) {
        // The file is rewritten for every case, so each call sees just that one line.
        teste::escrever_arquivo(fila, conteudo);
        EXPECT_EQ(escolher(dialogos), Resultado(frase)) << conteudo;
    }
}

TEST(DialogosDeAutomacao, SaveDialogsTakeTheSameQueueAsFolderDialogs) {
    teste::PastaTemporaria raiz;
    const auto fila = raiz.caminho() / "fila.jsonl";
    // Save and folder dialogs draw from the one queue in the order the calls come.
    teste::escrever_arquivo(fila, "\"/tmp/salvo.csv\"\nnull\n\"/tmp/pasta\"\n{\"erro\": \"Não é local\"}\n");
    DialogosDeAutomacao dialogos(fila);
    EXPECT_EQ(dialogos.salvar_arquivo("painel", "relatório.csv"),
              std::optional<std::filesystem::path>("/tmp/salvo.csv"));
    EXPECT_EQ(dialogos.salvar_arquivo("painel", "relatório.csv"), std::nullopt);
    EXPECT_EQ(escolher(dialogos), Resultado(std::optional<std::filesystem::path>("/tmp/pasta")));
    // EXPECT_THROW checks only the type, so the inner catch checks the sentence and rethrows for
    // it.
    EXPECT_THROW(
        {
            try {
                dialogos.salvar_arquivo("painel", "x");
            } catch (const Erro& falha) {
                EXPECT_STREQ(falha.what(), "Não é local");
                throw;
            }
        },
        Erro);
}

TEST(DialogosDeAutomacao, AnOpenFileDialogTakesOnePathFromTheQueue) {
    teste::PastaTemporaria raiz;
    const auto fila = raiz.caminho() / "fila.jsonl";
    teste::escrever_arquivo(fila, "\"/a/Certificado.P12\"\nnull\n[\"/a.pfx\"]\n{\"erro\": \"Não é local\"}\n");
    DialogosDeAutomacao dialogos(fila);
    // The queued path comes back unchanged, with its upper-case extension.
    const FiltroDeArquivos filtro{.nome = "Certificado A1", .extensoes = {"pfx", "p12"}};
    EXPECT_EQ(dialogos.abrir_arquivo("painel", filtro), std::optional<std::filesystem::path>("/a/Certificado.P12"));
    EXPECT_EQ(dialogos.abrir_arquivo("painel", filtro), std::nullopt);
    EXPECT_EQ(teste::erro_de([&] { dialogos.abrir_arquivo("painel", filtro); }),
              "Resposta de diálogo inválida na fila: [\"/a.pfx\"]");  // a list answers an open-files dialog
    // The invalid list was consumed when it threw, so this call reads the erro line after it.
    EXPECT_EQ(teste::erro_de([&] { dialogos.abrir_arquivo("painel", filtro); }), "Não é local");
}

TEST(DialogosDeAutomacao, OpenFilesAnswersAreListsOfPathsOrEntryFailures) {
    teste::PastaTemporaria raiz;
    const auto fila = raiz.caminho() / "fila.jsonl";
    teste::escrever_arquivo(fila,
                            "[\"/a/foto.png\", {\"erro\": \"Não é local.\"}, \"/b/scan ç.JPG\"]\n"
                            "[]\n"
                            "null\n"
                            "{\"erro\": \"Portal indisponível\"}\n"
                            "[\"/a\", 7]\n"
                            "\"/uma/pasta\"\n");
    DialogosDeAutomacao dialogos(fila);
    const FiltroDeArquivos filtro{.nome = "Imagens", .extensoes = {"png"}};
    using Lista = std::vector<std::pair<std::string, std::string>>;
    // Turns the multi-file result into path and error pairs, a cancel, or the thrown sentence, so
    // each call needs one EXPECT_EQ.
    auto escolher_arquivos = [&]() -> std::variant<std::optional<Lista>, std::string> {
        try {
            const auto escolhidos = dialogos.escolher_arquivos("main", "Escolha as imagens", filtro);
            if (!escolhidos) return std::optional<Lista>();
            Lista lista;
            // Each entry holds either a path or an erro, and the other is left empty.
            for (const ArquivoEscolhido& e : *escolhidos) lista.emplace_back(e.caminho.string(), e.erro);
            return std::optional<Lista>(lista);
        } catch (const Erro& falha) {
            return std::string(falha.what());
        }
    };
    using Obtido = std::variant<std::optional<Lista>, std::string>;
    // An erro object inside a list fails only that entry, with an empty path, and the paths around
    // it keep their order.
    EXPECT_EQ(escolher_arquivos(),
              Obtido(std::optional<Lista>(Lista{{"/a/foto.png", ""}, {"", "Não é local."}, {"/b/scan ç.JPG", ""}})));
    // An empty list means no files were chosen, which differs from the null cancel that follows.
    EXPECT_EQ(escolher_arquivos(), Obtido(std::optional<Lista>(Lista{})));
    EXPECT_EQ(escolher_arquivos(), Obtido(std::optional<Lista>()));
    EXPECT_EQ(escolher_arquivos(), Obtido(std::string("Portal indisponível")));
    // A list with a non-path member, and a lone string, are both invalid for this dialog and
    // throw.
    EXPECT_EQ(escolher_arquivos(), Obtido(std::string("Resposta de diálogo inválida na fila: [\"/a\", 7]")));
    EXPECT_EQ(escolher_arquivos(), Obtido(std::string("Resposta de diálogo inválida na fila: \"/uma/pasta\"")));
    // Six lines and seven calls: the last finds the queue empty.
    EXPECT_EQ(escolher_arquivos(), Obtido(std::string("A fila de respostas dos diálogos está vazia.")));
}

}  // namespace
}  // namespace quintara

namespace quintara {
namespace {

// The dialog queue and the disk probe answer are read only under the flag; without it, the values
// set here are ignored.
TEST(RespostasDeAutomacao, ExistOnlyUnderTheAutomationFlag) {
    ::setenv("COFRE_AUTOMACAO_DIALOGOS", "/tmp/fila.jsonl", 1);
    ::setenv("COFRE_AUTOMACAO_DISCO", "7", 1);
    const RespostasDeAutomacao sem_flag = respostas_de_automacao(false);
    EXPECT_FALSE(sem_flag.fila_de_dialogos);
    EXPECT_FALSE(sem_flag.disco);
    const RespostasDeAutomacao com_flag = respostas_de_automacao(true);
    EXPECT_EQ(com_flag.fila_de_dialogos, std::filesystem::path("/tmp/fila.jsonl"));
    // disco is kept as the text that was set, not turned into a number.
    EXPECT_EQ(com_flag.disco, "7");
    // An empty probe answer is an answer (the probe found nothing); an empty queue name is none.
    ::setenv("COFRE_AUTOMACAO_DIALOGOS", "", 1);
    ::setenv("COFRE_AUTOMACAO_DISCO", "", 1);
    EXPECT_FALSE(respostas_de_automacao(true).fila_de_dialogos);
    EXPECT_EQ(respostas_de_automacao(true).disco, "");
    ::unsetenv("COFRE_AUTOMACAO_DIALOGOS");
    ::unsetenv("COFRE_AUTOMACAO_DISCO");
    // Once unset, both are absent under the flag too.
    EXPECT_FALSE(respostas_de_automacao(true).fila_de_dialogos);
    EXPECT_FALSE(respostas_de_automacao(true).disco);
}

// The reminders' interval, the closing save's deadline, the panel's requests' deadline and the
// wait of the keys typed after a paste: each its own variable.
TEST(RespostasDeAutomacao, TheSecondsSwitchesArePositiveNumbersOfSecondsUnderTheFlagOnly) {
    using std::chrono::milliseconds;
    using Campo = std::optional<milliseconds> RespostasDeAutomacao::*;
    // Pointers to members let one loop run the same cases over every field.
    const std::pair<const char*, Campo> variaveis[] = {
        {"COFRE_AUTOMACAO_AVISOS_S", &RespostasDeAutomacao::intervalo_avisos},
        {"COFRE_AUTOMACAO_SALVAR_AO_FECHAR_S", &RespostasDeAutomacao::prazo_do_salvar_ao_fechar},
        {"COFRE_AUTOMACAO_REPASSE_S", &RespostasDeAutomacao::prazo_do_repasse},
        {"COFRE_AUTOMACAO_TECLAS_RETIDAS_S", &RespostasDeAutomacao::espera_das_teclas_retidas},
    };
    // A value must be a positive number of seconds and is given in milliseconds, so 0.5 becomes
    // 500. Zero, negatives, a unit suffix, empty, nan and 1e9 give no value.
    const std::pair<const char*, std::optional<milliseconds>> casos[] = {
        {"2", milliseconds(2000)}, {"0.5", milliseconds(500)}, {"0", std::nullopt},   {"-1", std::nullopt},
        {"2s", std::nullopt},      {"", std::nullopt},         {"nan", std::nullopt}, {"1e9", std::nullopt},
    };
    for (const auto& [variavel, campo] : variaveis) {
        for (const auto& [texto, esperado] : casos) {
            ::setenv(variavel, texto, 1);
            EXPECT_EQ(respostas_de_automacao(true).*campo, esperado) << variavel << '=' << texto;
            EXPECT_FALSE(respostas_de_automacao(false).*campo) << variavel;
            // Setting one variable must leave every other field empty, so no two fields read the
            // same variable.
            for (const auto& outra : variaveis) {
                if (outra.second == campo) continue;
                EXPECT_FALSE(respostas_de_automacao(true).*outra.second) << variavel;
            }
        }
        ::unsetenv(variavel);
        // The unset leaves the environment clear for the next variable, whose other-field checks
        // depend on it.
        EXPECT_FALSE(respostas_de_automacao(true).*campo) << variavel;
    }
}

TEST(RespostasDeAutomacao, TheNationalApiStandInUnderTheFlagOnly) {
    ::setenv("COFRE_AUTOMACAO_NFSE_BASE", "https://127.0.0.3:4443/SefinNacional", 1);
    ::setenv("COFRE_AUTOMACAO_NFSE_CA", "/tmp/raiz.pem", 1);
    EXPECT_FALSE(respostas_de_automacao(false).base_nfse);
    EXPECT_FALSE(respostas_de_automacao(false).raiz_nfse);
    // Under the flag, the base address and the CA path come back exactly as they were set.
    EXPECT_EQ(respostas_de_automacao(true).base_nfse, "https://127.0.0.3:4443/SefinNacional");
    EXPECT_EQ(respostas_de_automacao(true).raiz_nfse, std::filesystem::path("/tmp/raiz.pem"));
    ::unsetenv("COFRE_AUTOMACAO_NFSE_BASE");
    ::unsetenv("COFRE_AUTOMACAO_NFSE_CA");
    EXPECT_FALSE(respostas_de_automacao(true).base_nfse);
    EXPECT_FALSE(respostas_de_automacao(true).raiz_nfse);
}

}  // namespace
}  // namespace quintara
