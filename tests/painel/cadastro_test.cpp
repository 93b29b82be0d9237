/*
 * Tests the two readers that turn panel JSON into display lists. Each reader keeps only the
 * qualifying elements, in their original order, as objects with a fixed key order. Anything other
 * than an array becomes an empty list.
 */
#include "painel/cadastro.hpp"

#include <gtest/gtest.h>

namespace quintara {
namespace {

// An element is kept only if it is an object whose id and nome are both strings. Values are copied
// without trimming or checks: the empty id, "../b" and the repeated "a1" all stay. Any
// data_nascimento that is not a string becomes null, and extra keys are dropped.
TEST(PacientesPainel, KeepsQualifyingElementsInOrderWithTheKeysInOrder) {
    const Json lista = Json::parse(R"([
        {"nome": "Ana", "id": "a1", "data_nascimento": "1990-02-03", "extra": [1]},
        {"id": 7, "nome": "Número"},
        {"id": "b2", "nome": null},
        {"id": "c3"},
        "d4",
        null,
        [{"id": "e5", "nome": "Dentro"}],
        {"data_nascimento": 19900203, "nome": "  Bia ", "id": "../b"},
        {"id": "", "nome": "", "data_nascimento": null},
        {"id": "a1", "nome": "Ana de novo", "data_nascimento": {"ano": 1990}}
    ])");
    EXPECT_EQ(ler_pacientes_painel(lista).dump(),
              R"([{"id":"a1","nome":"Ana","data_nascimento":"1990-02-03"},)"
              R"({"id":"../b","nome":"  Bia ","data_nascimento":null},)"
              R"({"id":"","nome":"","data_nascimento":null},)"
              R"({"id":"a1","nome":"Ana de novo","data_nascimento":null}])");
}

// An element needs a string id and a string nome_exibicao, which becomes "nome". The full nome
// field is ignored.
TEST(ProfissionaisPainel, TakesTheDisplayNameOnly) {
    const Json lista = Json::parse(R"([
        {"nome_exibicao": "Dra. Íris", "id": "p1", "nome": "Íris Completa"},
        {"id": "p2", "nome": "Sem exibição"},
        {"id": "p3", "nome_exibicao": 3},
        {"id": null, "nome_exibicao": "Sem id"},
        {"id": "p4", "nome_exibicao": "Dr. Caio"}
    ])");
    EXPECT_EQ(ler_profissionais_painel(lista).dump(),
              R"([{"id":"p1","nome":"Dra. Íris"},{"id":"p4","nome":"Dr. Caio"}])");
}

TEST(ListasDoPainel, AnythingButAnArrayIsAnEmptyList) {
    // Includes an object that looks like an element and a string holding "[]". Neither is treated
    // as a list.
    for (const char* valor : {"null", "{}", R"({"id":"a","nome":"b"})", R"("[]")", "3", "[]"}) {
        EXPECT_EQ(ler_pacientes_painel(Json::parse(valor)), Json::array()) << valor;
        EXPECT_EQ(ler_profissionais_painel(Json::parse(valor)), Json::array()) << valor;
    }
}

}  // namespace
}  // namespace quintara
