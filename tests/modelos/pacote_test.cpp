/*
 * Tests the package text format. ler_pacote_do_texto returns an optional Pacote that is empty on
 * any wrong type, missing required member, repeated listed key or malformed text. escrever_pacote
 * writes a fixed layout that reads back to the same value. Keys the format does not list are
 * skipped at any depth, even when repeated or nested very deeply.
 */
#include "modelos/pacote.hpp"

#include <gtest/gtest.h>

namespace quintara {
namespace {

// Each template needs id and titulo, while versao, base, nota and texto default to empty strings.
// An empty string still counts as present, as in the second template.
TEST(LerPacote, OptionalMembersDefaultAndUnknownKeysAreIgnored) {
    const auto pacote = ler_pacote_do_texto(R"({
        "extra": [1, {"x": null}],
        "modelos": [
            {"titulo": "Declaração", "id": "d1", "texto": "# {{titulo}}", "outro": 3},
            {"id": "", "titulo": "", "base": "Clínica", "nota": "curta"}
        ],
        "versao": "7"
    })");
    ASSERT_TRUE(pacote);
    EXPECT_EQ(*pacote, (Pacote{"7", {{"d1", "Declaração", "", "", "# {{titulo}}"}, {"", "", "Clínica", "curta", ""}}}));
    // A missing versao and a missing or empty modelos both give the default Pacote.
    EXPECT_EQ(ler_pacote_do_texto("{}"), Pacote{});
    EXPECT_EQ(ler_pacote_do_texto(R"({"modelos": []})"), Pacote{});
}

TEST(LerPacote, AnyMismatchMakesTheWholePackageUnreadable) {
    // One bad template spoils the whole package, not just that entry. null never stands in for a
    // string or an array, and the top level must be an object.
    const char* const casos[] = {
        R"({"modelos": [{"id": "a", "titulo": "A"}, {"titulo": "Sem id"}]})",
        R"({"modelos": [{"id": "a"}]})",
        R"({"modelos": [{"id": "a", "titulo": "A", "texto": 3}]})",
        R"({"modelos": [{"id": 1, "titulo": "A"}]})",
        R"({"modelos": [{"id": "a", "titulo": "A", "base": null}]})",
        R"({"modelos": [{"id": "a", "titulo": "A", "nota": ["n"]}]})",
        R"({"modelos": [{"id": "a", "titulo": "A"}, "b"]})",
        R"({"modelos": {"id": "a", "titulo": "A"}})",
        R"({"modelos": null})",
        R"({"versao": 2})",
        R"({"versao": null})",
        R"([])",
        R"(null)",
        R"("texto")",
    };
    for (const char* caso : casos) EXPECT_FALSE(ler_pacote_do_texto(caso)) << caso;
}

// Only the package's own keys may not repeat; whatever else the platform writes goes unread.
TEST(LerPacote, AListedKeyWrittenTwiceSpoilsThePackageOtherRepeatsDoNot) {
    // 100000 nested arrays on each side. Inside an unknown key they are skipped without limit, but
    // as the value of versao they are refused, since that value must be a string.
    const std::string fundo = std::string(100000, '[') + std::string(100000, ']');
    const struct {
        std::string texto;
        std::optional<Pacote> esperado;
    } casos[] = {
        {R"({"versao": "1", "versao": "1"})", std::nullopt},
        {R"({"modelos": [], "versao": "1", "modelos": []})", std::nullopt},
        {R"({"modelos": [{"id": "a", "titulo": "A", "id": "b"}]})", std::nullopt},
        {R"({"modelos": [{"id": "a", "titulo": "A", "texto": "x", "texto": "x"}]})", std::nullopt},
        {R"({"modelos": [{"id": "a", "titulo": "A", "nota": "", "nota": ""}]})", std::nullopt},
        {R"({"extra": 1, "extra": 2, "versao": "1"})", Pacote{"1", {}}},
        {R"({"extra": {"versao": 1, "versao": 2}, "modelos": [{"id": "a", "titulo": "A", "x": 1, "x": [2]}]})",
         Pacote{"", {{"a", "A", "", "", ""}}}},
        {R"({"modelos": [{"id": "a", "titulo": "A", "meta": {"id": 1, "id": 2}}]})", Pacote{"", {{"a", "A", "", "", ""}}}},
        {R"({"extra": )" + fundo + R"(, "versao": "2"})", Pacote{"2", {}}},
        {R"({"versao": )" + fundo + "}", std::nullopt},
    };
    // Only the first 100 characters are printed, because the deep cases are about 200000
    // characters long.
    for (const auto& [texto, esperado] : casos) EXPECT_EQ(ler_pacote_do_texto(texto), esperado) << texto.substr(0, 100);
}

TEST(LerPacoteDoTexto, StrictText) {
    // JSON white space around the value is accepted.
    EXPECT_EQ(ler_pacote_do_texto(" \t\r\n{\"versao\": \"1\"} \n"), (Pacote{"1", {}}));
    const char* const recusados[] = {
        R"({"versao": "1"} x)",
        R"({"versao": "1"}{})",
        R"({"modelos": [{"id": "a", "titulo": "A", "id": "b"}]})",
        R"({"versao": "1", "versao": "1"})",
        "\xEF\xBB\xBF{}",
        "{\"versao\": \"\xC3\"}",
        "",
    };
    // Refused: anything after the value, a second value, repeated listed keys, the two cases with
    // raw bytes, and empty input.
    for (const char* texto : recusados) EXPECT_FALSE(ler_pacote_do_texto(texto)) << texto;
}

TEST(EscreverPacote, KeysInOrderTwoSpaceIndentNoFinalLineBreak) {
    // versao is always written, even when empty, and an empty modelos is written as "[]" on the
    // same line.
    EXPECT_EQ(escrever_pacote({}), "{\n  \"versao\": \"\",\n  \"modelos\": []\n}");
    // Quotes, the backslash, newline, tab and the control character must be escaped, while the
    // non-ASCII é is written as is.
    const Pacote pacote{"2024.1", {{"a", "Atestado \"x\"", "Base", "Nota", "Linha 1\nLinha\t2 é \u0001\\"}}};
    EXPECT_EQ(escrever_pacote(pacote),
              "{\n"
              "  \"versao\": \"2024.1\",\n"
              "  \"modelos\": [\n"
              "    {\n"
              "      \"id\": \"a\",\n"
              "      \"titulo\": \"Atestado \\\"x\\\"\",\n"
              "      \"base\": \"Base\",\n"
              "      \"nota\": \"Nota\",\n"
              "      \"texto\": \"Linha 1\\nLinha\\t2 é \\u0001\\\\\"\n"
              "    }\n"
              "  ]\n"
              "}");
    // Reading the written text gives back the same package.
    EXPECT_EQ(ler_pacote_do_texto(escrever_pacote(pacote)), pacote);
}

}  // namespace
}  // namespace quintara
