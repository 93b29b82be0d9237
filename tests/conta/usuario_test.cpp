/*
 * Tests the user record. ler_usuario takes string values only from five fixed places in a JSON
 * document, serializar_usuario writes them under fixed keys in a fixed order, and exigir_sessao
 * turns a panel error into the text a command returns.
 */
#include "conta/usuario.hpp"

#include <gtest/gtest.h>

namespace quintara {
namespace {

TEST(Usuario, ReadsTextsOnlyAtTheFivePointers) {
    // A field whose value is not a string, or whose parent is not an object, comes out empty.
    // profissional_id is optional, so a number there gives nullopt while an empty string is kept
    // as "".
    struct Caso {
        const char* json;
        Usuario esperado;
    } casos[] = {
        {R"({"login":{"nome":"Ana","email":"a@x"},"acesso":{"clinica_nome":"Cli","papel":"gestor","profissional_id":"p1"}})",
         {"Ana", "a@x", "Cli", "gestor", "p1"}},
        {R"({"login":{"nome":"Ana"},"acesso":{"papel":"profissional","profissional_id":7}})",
         {"Ana", "", "", "profissional", std::nullopt}},
        {R"({"login":{"nome":1,"email":null},"acesso":[],"extra":true})", {"", "", "", "", std::nullopt}},
        {R"({"login":"Ana","acesso":{"papel":{"x":1},"profissional_id":""}})", {"", "", "", "", ""}},
        {"null", {}},
        {"[1,2]", {}},
        {R"("texto")", {}},
    };
    // Documents that are not objects give a default Usuario.
    for (const Caso& caso : casos) EXPECT_EQ(ler_usuario(Json::parse(caso.json)), caso.esperado) << caso.json;
}

TEST(Usuario, JsonFormKeepsTheKeyOrderAndWritesNull) {
    // The clinic name goes under the key clinica, and an absent profissional_id is written as JSON
    // null rather than left out.
    EXPECT_EQ(serializar_usuario({"Ana", "a@x", "Cli", "gestor", std::nullopt}).dump(),
              R"({"nome":"Ana","email":"a@x","clinica":"Cli","papel":"gestor","profissional_id":null})");
    EXPECT_EQ(serializar_usuario({"É", "", "", "", "p"}).dump(),
              R"({"nome":"É","email":"","clinica":"","papel":"","profissional_id":"p"})");
}

TEST(Usuario, SessionErrorsBecomeCommandTexts) {
    // sem_sessao() maps to that exact token. Any other error passes its message through, even when
    // it is empty.
    EXPECT_EQ(exigir_sessao(ErroPainel::sem_sessao()), "sem_sessao");
    EXPECT_EQ(exigir_sessao({"Falhou."}), "Falhou.");
    EXPECT_EQ(exigir_sessao({""}), "");
}

}  // namespace
}  // namespace quintara
