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

Resultado escolher(DialogosDeAutomacao& dialogos) {
    try {
        return dialogos.escolher_pasta("Onde guardar o cofre?");
    } catch (const Erro& falha) {
        return std::string(falha.what());
    }
}

TEST(DialogosDeAutomacao, AnswersFromTheTopOfTheQueueAndConsumesIt) {
    teste::PastaTemporaria raiz;
    const auto fila = raiz.caminho() / "fila.jsonl";
    teste::escrever_arquivo(fila,
                            "\"/tmp/Pasta com espaço/Cofre ç\"\n"
                            "null\n"
                            "{\"erro\": \"Permissão negada\"}\n"
                            "\"/último\"");
    DialogosDeAutomacao dialogos(fila);
    const Resultado esperados[] = {
        std::optional<std::filesystem::path>("/tmp/Pasta com espaço/Cofre ç"),
        std::optional<std::filesystem::path>(),
        std::string("Permissão negada"),
        std::optional<std::filesystem::path>("/último"),
        std::string("A fila de respostas dos diálogos está vazia."),
    };
    for (const Resultado& esperado : esperados) EXPECT_EQ(escolher(dialogos), esperado);
    EXPECT_EQ(teste::ler_arquivo(fila), "");
}

TEST(DialogosDeAutomacao, AMissingQueueOrAMalformedAnswerIsAFailureNotACancel) {
    teste::PastaTemporaria raiz;
    const auto fila = raiz.caminho() / "fila.jsonl";
    DialogosDeAutomacao dialogos(fila);
    EXPECT_EQ(escolher(dialogos), Resultado(std::string("A fila de respostas dos diálogos não existe.")));
    const std::pair<std::string, std::string> casos[] = {
        {"/sem/aspas\n", "Resposta de diálogo inválida na fila: /sem/aspas"},
        {"\"\"\n", "Resposta de diálogo inválida na fila: \"\""},
        {"42\n", "Resposta de diálogo inválida na fila: 42"},
        {"{\"erro\": 1}\n", "Resposta de diálogo inválida na fila: {\"erro\": 1}"},
        {"{\"erro\": \"x\", \"mais\": 1}\n", "Resposta de diálogo inválida na fila: {\"erro\": \"x\", \"mais\": 1}"},
        {"\n\n", "A fila de respostas dos diálogos está vazia."},
    };
    for (const auto& [conteudo, frase] : casos) {
        teste::escrever_arquivo(fila, conteudo);
        EXPECT_EQ(escolher(dialogos), Resultado(frase)) << conteudo;
    }
}

}  // namespace
}  // namespace quintara

namespace quintara {
namespace {

TEST(RespostasDeAutomacao, ExistOnlyUnderTheAutomationFlag) {
    ::setenv("COFRE_AUTOMACAO_DIALOGOS", "/tmp/fila.jsonl", 1);
    ::setenv("COFRE_AUTOMACAO_DISCO", "7", 1);
    const RespostasDeAutomacao sem_flag = respostas_de_automacao(false);
    EXPECT_FALSE(sem_flag.fila_de_dialogos);
    EXPECT_FALSE(sem_flag.disco);
    const RespostasDeAutomacao com_flag = respostas_de_automacao(true);
    EXPECT_EQ(com_flag.fila_de_dialogos, std::filesystem::path("/tmp/fila.jsonl"));
    EXPECT_EQ(com_flag.disco, "7");
    // An empty probe answer is an answer (the probe found nothing); an empty queue name is none.
    ::setenv("COFRE_AUTOMACAO_DIALOGOS", "", 1);
    ::setenv("COFRE_AUTOMACAO_DISCO", "", 1);
    EXPECT_FALSE(respostas_de_automacao(true).fila_de_dialogos);
    EXPECT_EQ(respostas_de_automacao(true).disco, "");
    ::unsetenv("COFRE_AUTOMACAO_DIALOGOS");
    ::unsetenv("COFRE_AUTOMACAO_DISCO");
    EXPECT_FALSE(respostas_de_automacao(true).fila_de_dialogos);
    EXPECT_FALSE(respostas_de_automacao(true).disco);
}

}  // namespace
}  // namespace quintara
