#include "comum/json.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace quintara {
namespace {

TEST(JsonEstrito, RefusesWhatALenientReaderWouldTake) {
    const char* const ruins[] = {
        "\xEF\xBB\xBF{}",                 // byte-order mark
        "{\"a\": 1, \"a\": 2}",           // repeated key
        "{\"x\": {\"a\": 1, \"a\": 1}}",  // repeated key, nested
        "{} {}",
        "{}x",
        "[1,]",
        "\"\xC0\xAF\"",                   // overlong encoding
        "\"\xF4\x90\x80\x80\"",           // beyond U+10FFFF
        "\"a\x01\"",                      // raw control character
        "{'a': 1}",
        "",
        " ",
        "NaN",
    };
    for (const char* texto : ruins) EXPECT_FALSE(ler_json_estrito(texto).has_value()) << texto;
}

TEST(JsonEstrito, AcceptsValidDocuments) {
    EXPECT_EQ(ler_json_estrito(" {\"a\": [1, {\"a\": 2}], \"b\": {\"a\": 3}} \n\t\r")->dump(),
              "{\"a\":[1,{\"a\":2}],\"b\":{\"a\":3}}");
    EXPECT_EQ(*ler_json_estrito("\"ação\""), "ação");
    EXPECT_EQ(*ler_json_estrito("[{\"k\": 1}, {\"k\": 2}]"), Json::parse("[{\"k\":1},{\"k\":2}]"));
}

TEST(JsonEstrito, MinusZeroReadsAsTheFloatingPointZeroItIsWrittenAs) {
    for (const char* texto : {"-0", "-0.0", "-0e0", "[-0]"}) {
        const auto valor = ler_json_estrito(texto);
        ASSERT_TRUE(valor.has_value()) << texto;
        const Json& numero = valor->is_array() ? valor->at(0) : *valor;
        EXPECT_TRUE(numero.is_number_float()) << texto;
        EXPECT_TRUE(std::signbit(numero.get<double>())) << texto;
    }
    EXPECT_TRUE(ler_json_estrito("0")->is_number_unsigned());
    EXPECT_EQ(ler_json_estrito("-1")->get<std::int64_t>(), -1);
    EXPECT_TRUE(ler_json_estrito("-1")->is_number_integer());
}

// Members as (key, text of the value).
using Membros = std::vector<std::pair<std::string, std::string>>;

std::optional<Membros> membros(std::string_view texto) {
    const auto lidos = membros_json(texto);
    if (!lidos) return std::nullopt;
    Membros pares;
    for (const auto& [chave, valor] : *lidos) pares.emplace_back(chave, std::string(valor));
    return pares;
}

TEST(MembrosJson, ValuesAreCheckedAsJsonButNeverRead) {
    const std::string fundo = std::string(100000, '[') + std::string(100000, ']');
    const std::string enorme = "1" + std::string(400, '0');
    const std::pair<std::string, Membros> casos[] = {
        {"{}", {}},
        {" \t\r\n{ \"a\" :\n1 , \"b\":\"x\" }\n", {{"a", "1"}, {"b", "\"x\""}}},
        {R"({"a": 1, "a": [2]})", {{"a", "1"}, {"a", "[2]"}}},
        {R"({"a": 1e400, "b": -1e-400})", {{"a", "1e400"}, {"b", "-1e-400"}}},
        {"{\"a\": " + enorme + "}", {{"a", enorme}}},
        {R"({"a": {"x": 1, "x": {"y": [], "y": {}}}})", {{"a", R"({"x": 1, "x": {"y": [], "y": {}}})"}}},
        {R"({"a": [true, false, null, -0, 0.5E+3, "\u00e7\ud83d\ude00", {}]})",
         {{"a", R"([true, false, null, -0, 0.5E+3, "\u00e7\ud83d\ude00", {}])"}}},
        {R"({"pasta\u005fcofre": "\/v"})", {{"pasta_cofre", R"("\/v")"}}},
        {"{\"a\": " + fundo + "}", {{"a", fundo}}},
        {"{\"ç\": \"ação\"}", {{"ç", "\"ação\""}}},
    };
    for (const auto& [texto, esperado] : casos) {
        EXPECT_EQ(membros(texto), esperado) << texto.substr(0, 80);
    }
}

TEST(MembrosJson, AnythingThatIsNotOneObjectIsRefused) {
    const std::string ruins[] = {
        "", " ", "[]", "null", "\"a\"", "{", "}", "{} {}", "{}x", "{},",
        "\xEF\xBB\xBF{}",
        R"({"a"})", R"({"a":})", R"({"a" 1})", R"({a: 1})", R"({'a': 1})", R"({"a": 1,})", R"({,"a": 1})",
        R"({"a": 1 "b": 2})", R"({"a": [1,]})", R"({"a": [1 2]})", R"({"a": {"b"}})", R"({"a": {"b": 1,}})",
        R"({"a": [})", R"({"a": {]})", R"({"a": [[[]]})",
        R"({"a": 01})", R"({"a": 1.})", R"({"a": .5})", R"({"a": -})", R"({"a": +1})", R"({"a": 1e})",
        R"({"a": 1e+})", R"({"a": 0x1})", R"({"a": NaN})", R"({"a": Infinity})", R"({"a": tru})",
        R"({"a": truex})", R"({"a": nul})",
        R"({"a": "\x"})", R"({"a": "\u12"})", R"({"a": "\ud800"})", R"({"a": "x)",
        "{\"a\": \"\x01\"}",          // raw control character
        "{\"a\": \"\xC3\x28\"}",      // ill-formed UTF-8 in a value
        "{\"\xC0\xAF\": 1}",         // ill-formed UTF-8 in a key
        "{\"a\": 1}\xC3\xA7",        // non-ASCII after the object
        "{\"a\":\x0B1}",            // vertical tab is not JSON white space
        std::string("{\"a\": 1}\0", 9),
        "{\"a\": " + std::string(1000, '[') + "}",
    };
    for (const std::string& texto : ruins) {
        EXPECT_FALSE(membros_json(texto).has_value()) << texto.substr(0, 80);
    }
}

TEST(ElementosJson, ElementsAreCheckedAsJsonButNeverRead) {
    const auto lidos = elementos_json(R"( [1e400, {"a": 1, "a": 2}, "x", []] )");
    ASSERT_TRUE(lidos.has_value());
    EXPECT_EQ(*lidos, (std::vector<std::string_view>{"1e400", R"({"a": 1, "a": 2})", "\"x\"", "[]"}));
    EXPECT_EQ(elementos_json("[]"), std::vector<std::string_view>{});
    for (const char* ruim : {"{}", "[1,]", "[1] 2", "[01]", "[", "\xEF\xBB\xBF[]"}) {
        EXPECT_FALSE(elementos_json(ruim).has_value()) << ruim;
    }
}

TEST(JsonEstrito, WritesTwoSpaceIndentInRecordOrderWithUtf8) {
    Json registro = Json::object();
    registro["z"] = "ç/\"\\";
    registro["a"] = Json::array({1, nullptr});
    EXPECT_EQ(escrever_json(registro), "{\n  \"z\": \"ç/\\\"\\\\\",\n  \"a\": [\n    1,\n    null\n  ]\n}");
}


TEST(OrdenarChaves, EveryObjectAtAnyDepthInByteOrderArraysAsTheyWere) {
    // Expected as Python's json.dumps(sort_keys=True) writes it: code point order, which UTF-8
    // byte order is; upper case before lower case, "é" after "z".
    const Json valor = Json::parse(R"({"z":1,"é":{"b":[{"y":0,"x":null}],"a":true},"B":"", "a":[3,1,{"d":{},"c":[]}],"":-0.5})");
    EXPECT_EQ(ordenar_chaves(valor).dump(),
              R"({"":-0.5,"B":"","a":[3,1,{"c":[],"d":{}}],"z":1,"é":{"a":true,"b":[{"x":null,"y":0}]}})");
    for (const char* simples : {"null", "[2,1]", R"("b")", "1.5"}) {
        EXPECT_EQ(ordenar_chaves(Json::parse(simples)).dump(), simples);
    }
}

}  // namespace
}  // namespace quintara
