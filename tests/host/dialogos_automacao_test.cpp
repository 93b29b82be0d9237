#include "apoio.hpp"

#include "comum/erro.hpp"
#include "host/dialogos_automacao.hpp"

#include <gtest/gtest.h>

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
