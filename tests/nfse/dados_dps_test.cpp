/*
 * Tests ler_dados_dps, which reads a JSON value into a DadosDps or returns an error string.
 * COMPLETO is a full valid object with extra keys, and esperado is the record it must yield. json
 * parses test text strictly and marks bad text as a test failure; falha reduces a result to its
 * error text or "(lido)". The cases fix the reader's error precedence: a wrong type anywhere beats
 * a missing field, wrong types are reported by key byte order, missing fields by field order, and
 * arrays are read by position.
 */
#include "nfse/dados_dps.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace quintara {
namespace {

// razao_social and prestador.ativo have no field in the record, so they show unknown keys are
// skipped; cod_trib_municipal is absent and must read as nullopt.
const char* const COMPLETO = R"({
    "nfse_id": "0b7c6a52-7d1e-4f55-9a3e-2f6c1d8e9b10", "ambiente": 2, "serie": "1", "ndps": "42",
    "competencia": "2026-03-10", "razao_social": "ignorada",
    "prestador": {"cnpj": "11.222.333/0001-81", "inscricao_municipal": null, "municipio_ibge": "2304400",
                  "op_simples": 3, "ativo": true},
    "tomador": {"cpf": "123.456.789-09", "nome": "Maria"},
    "servico": {"cod_trib_nacional": "041601", "cod_nbs": "123456789", "descricao": "Sessão"},
    "valores": {"valor": 150, "aliquota_simples": 6}
})";

DadosDps esperado() {
    return {.nfse_id = "0b7c6a52-7d1e-4f55-9a3e-2f6c1d8e9b10",
            .ambiente = 2,
            .serie = "1",
            .ndps = "42",
            .competencia = "2026-03-10",
            .prestador = {.cnpj = "11.222.333/0001-81",
                          .inscricao_municipal = std::nullopt,
                          .municipio_ibge = "2304400",
                          .op_simples = 3},
            .tomador = {.cpf = "123.456.789-09", .nome = "Maria"},
            .servico = {.cod_trib_nacional = "041601",
                        .cod_trib_municipal = std::nullopt,
                        .cod_nbs = "123456789",
                        .descricao = "Sessão"},
            .valores = {.valor = 150.0, .aliquota_simples = 6.0}};
}

// On text ler_json_estrito rejects, the test is marked failed but the caller still gets a null
// Json and carries on.
Json json(const char* texto) {
    auto valor = ler_json_estrito(texto);
    EXPECT_TRUE(valor) << texto;
    return valor.value_or(Json());
}

std::string falha(const Json& valor) {
    const auto lido = ler_dados_dps(valor);
    if (const auto* texto = std::get_if<std::string>(&lido)) return *texto;
    // A successful read maps to "(lido)", so a case that expected an error shows that marker in
    // place of the missing message.
    return "(lido)";
}

TEST(LerDadosDps, ReadsEveryFieldAndSkipsUnknownKeys) {
    const auto lido = ler_dados_dps(json(COMPLETO));
    ASSERT_TRUE(std::holds_alternative<DadosDps>(lido)) << std::get<std::string>(lido);
    EXPECT_EQ(std::get<DadosDps>(lido), esperado());
}

TEST(LerDadosDps, OptionalFieldsNullOrMissingAreAbsent) {
    Json valor = json(COMPLETO);
    // An object without aliquota_simples checks an absent optional field, while the nullptr given
    // to cod_trib_municipal checks an explicit null; both read as nullopt.
    valor["valores"] = json(R"({"valor": 200.5})");
    valor["prestador"]["inscricao_municipal"] = "12 34";
    valor["servico"]["cod_trib_municipal"] = nullptr;
    valor["servico"].erase("cod_nbs");
    const auto lido = ler_dados_dps(valor);
    ASSERT_TRUE(std::holds_alternative<DadosDps>(lido)) << std::get<std::string>(lido);
    const DadosDps& dados = std::get<DadosDps>(lido);
    EXPECT_EQ(dados.valores.valor, 200.5);
    EXPECT_FALSE(dados.valores.aliquota_simples);
    EXPECT_EQ(dados.prestador.inscricao_municipal, "12 34");
    EXPECT_FALSE(dados.servico.cod_trib_municipal);
    EXPECT_FALSE(dados.servico.cod_nbs);
}

TEST(LerDadosDps, FailuresTypesInKeyOrderThenTheFirstMissingField) {
    // Each case edits a fresh COMPLETO and names the exact first error. For example, ambiente 300
    // or -1 is a value outside the unsigned byte, whereas 1.0 is the wrong type even though whole,
    // and a key spelled Cnpj does not fill cnpj, so keys match case-sensitively.
    struct Caso {
        const char* nome;
        std::function<void(Json&)> mudar;
        const char* esperado;
    } casos[] = {
        {"valor as text", [](Json& v) { v["valores"]["valor"] = "150.00"; },
         R"(invalid type: string "150.00", expected f64)"},
        {"ambiente fractional", [](Json& v) { v["ambiente"] = 1.0; },
         "invalid type: floating point `1.0`, expected u8"},
        {"ambiente 300", [](Json& v) { v["ambiente"] = 300; }, "invalid value: integer `300`, expected u8"},
        {"ambiente -1", [](Json& v) { v["ambiente"] = -1; }, "invalid value: integer `-1`, expected u8"},
        {"ambiente text", [](Json& v) { v["ambiente"] = "1"; }, R"(invalid type: string "1", expected u8)"},
        {"im number", [](Json& v) { v["prestador"]["inscricao_municipal"] = 123; },
         "invalid type: integer `123`, expected a string"},
        {"rate text", [](Json& v) { v["valores"]["aliquota_simples"] = "6"; },
         R"(invalid type: string "6", expected f64)"},
        {"text null", [](Json& v) { v["tomador"]["nome"] = nullptr; }, "invalid type: null, expected a string"},
        {"Cnpj", [](Json& v) { v["prestador"].erase("cnpj"), v["prestador"]["Cnpj"] = "1"; }, "missing field `cnpj`"},
        {"no valores", [](Json& v) { v.erase("valores"); }, "missing field `valores`"},
        {"record as text", [](Json& v) { v["tomador"] = "Maria"; },
         R"(invalid type: string "Maria", expected struct Tomador)"},
        {"record as null", [](Json& v) { v["servico"] = nullptr; }, "invalid type: null, expected struct Servico"},
        {"valores too short", [](Json& v) { v["valores"] = Json::array({200}); },
         "invalid length 1, expected struct Valores with 2 elements"},
        {"valores too long", [](Json& v) { v["valores"] = Json::array({200, nullptr, 1}); },
         "invalid length 3, expected struct Valores with 2 elements"},
        // Of two wrong types the smaller key is reported, whatever the fields' order.
        {"competencia before ndps", [](Json& v) { v["ndps"] = 42, v["competencia"] = 10; },
         "invalid type: integer `10`, expected a string"},
        {"cnpj before op_simples", [](Json& v) { v["prestador"]["op_simples"] = 256, v["prestador"]["cnpj"] = 1; },
         "invalid type: integer `1`, expected a string"},
        // A wrong type anywhere beats a missing field; missing fields go by the fields' order.
        {"type beats missing", [](Json& v) { v.erase("nfse_id"), v["valores"]["valor"] = true; },
         "invalid type: boolean `true`, expected f64"},
        {"nfse_id before ndps", [](Json& v) { v.erase("ndps"), v.erase("nfse_id"); }, "missing field `nfse_id`"},
        {"inner missing", [](Json& v) { v["servico"].erase("descricao"), v["tomador"].erase("cpf"); },
         "missing field `descricao`"},  // servico sorts before tomador
    };
    // A fresh copy per case keeps one case's edits out of the next.
    for (const Caso& caso : casos) {
        Json valor = json(COMPLETO);
        caso.mudar(valor);
        EXPECT_EQ(falha(valor), caso.esperado) << caso.nome;
    }
}

TEST(LerDadosDps, KeysAreJudgedInByteOrderNotWrittenOrder) {
    // tomador and valores are wrong types too, but ambiente sorts first by byte, so its error wins
    // even though it is written last.
    EXPECT_EQ(falha(json(R"({"valores": 1, "tomador": 2, "ambiente": "x"})")),
              R"(invalid type: string "x", expected u8)");
    // With no type errors left (Ambiente is an unknown key, and valores lacks only its optional
    // rate), the first missing field in record order, nfse_id, is reported.
    EXPECT_EQ(falha(json(R"({"valores": {"valor": 1}, "Ambiente": 1})")), "missing field `nfse_id`");
}

TEST(LerDadosDps, AnythingButAnObjectOrArrayIsTheWrongType) {
    // Scalars and strings, even a string holding JSON text, are refused as the whole record, and
    // the message names the struct.
    EXPECT_EQ(falha(Json()), "invalid type: null, expected struct DadosDps");
    EXPECT_EQ(falha(json("true")), "invalid type: boolean `true`, expected struct DadosDps");
    EXPECT_EQ(falha(json("7")), "invalid type: integer `7`, expected struct DadosDps");
    EXPECT_EQ(falha(json(R"("{}")")), R"(invalid type: string "{}", expected struct DadosDps)");
}

TEST(LerDadosDps, ArraysStandForRecordsInFieldOrder) {
    // Nine positions in field order: nfse_id, ambiente, serie, ndps, competencia, then prestador,
    // tomador, servico and valores as nested arrays of 4, 2, 4 and 2 elements, with null for
    // absent optionals.
    const Json como_lista = json(R"(["0b7c6a52-7d1e-4f55-9a3e-2f6c1d8e9b10", 2, "1", "42", "2026-03-10",
        ["11.222.333/0001-81", null, "2304400", 3], ["123.456.789-09", "Maria"],
        ["041601", null, "123456789", "Sessão"], [150, 6]])");
    const auto lido = ler_dados_dps(como_lista);
    ASSERT_TRUE(std::holds_alternative<DadosDps>(lido)) << std::get<std::string>(lido);
    EXPECT_EQ(std::get<DadosDps>(lido), esperado());

    Json valores_sem_taxa = json(COMPLETO);
    // A valores array still needs both positions; a null second one reads the optional rate as
    // absent.
    valores_sem_taxa["valores"] = json("[200, null]");
    const auto sem_taxa = ler_dados_dps(valores_sem_taxa);
    ASSERT_TRUE(std::holds_alternative<DadosDps>(sem_taxa));
    EXPECT_EQ(std::get<DadosDps>(sem_taxa).valores, (Valores{200.0, std::nullopt}));

    // The outer length is right, so the first nested array that is too short, prestador, is the
    // one named.
    EXPECT_EQ(falha(json(R"(["id", 1, "1", "42", "2026-03-10", [], [], [], []])")),
              "invalid length 0, expected struct Prestador with 4 elements");
    // Four good elements followed by the end give a length error that states the nine expected.
    EXPECT_EQ(falha(json(R"(["id", 1, "1", "42"])")), "invalid length 4, expected struct DadosDps with 9 elements");
    EXPECT_EQ(falha(json(R"(["id", "1"])")), R"(invalid type: string "1", expected u8)");  // before the length
    EXPECT_EQ(falha(json("[]")), "invalid length 0, expected struct DadosDps with 9 elements");
}

}  // namespace
}  // namespace quintara
