#include "comum/json.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iterator>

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
    // The library's reader stops at a NUL byte; whatever follows must not go unread.
    for (const std::string& texto : {std::string("{}\0x", 4), std::string("[1]\0", 4), std::string("\"a\0\"", 4)}) {
        EXPECT_FALSE(ler_json_estrito(texto).has_value()) << texto;
        EXPECT_FALSE(ler_json_de_resposta(texto).has_value()) << texto;
    }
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

// `n` arrays, one inside the other.
std::string listas(std::size_t n) {
    return std::string(n, '[') + std::string(n, ']');
}

// `n` objects, one inside the other, each with members before and after the deeper one: the
// shape whose members a builder copies, deep values and all, when it adds them one by one. Keys
// in byte order, compact: the text is its own sorted compact form.
std::string objetos(std::size_t n) {
    std::string texto;
    for (std::size_t i = 0; i < n; ++i) texto += R"({"a":1,"b":)";
    texto += "null";
    for (std::size_t i = 0; i < n; ++i) texto += R"(,"c":2,"d":"x","e":true})";
    return texto;
}

TEST(JsonEstrito, NestingDeeperThanTheLimitIsNotJson) {
    const std::string enorme = R"({"a":)" + listas(60000) + R"(,"b":1,"c":2,"d":3,"e":4})";
    const struct {
        std::string texto;
        std::size_t profundidade;
        bool lido;
    } casos[] = {
        {listas(PROFUNDIDADE_JSON), PROFUNDIDADE_JSON, true},
        {listas(PROFUNDIDADE_JSON + 1), PROFUNDIDADE_JSON, false},
        {objetos(PROFUNDIDADE_JSON), PROFUNDIDADE_JSON, true},
        {objetos(PROFUNDIDADE_JSON + 1), PROFUNDIDADE_JSON, false},
        {"[" + objetos(PROFUNDIDADE_JSON - 1) + "]", PROFUNDIDADE_JSON, true},
        {"[" + objetos(PROFUNDIDADE_JSON) + "]", PROFUNDIDADE_JSON, false},
        {enorme, PROFUNDIDADE_JSON, false},
        {objetos(PROFUNDIDADE_DOS_ARGUMENTOS), PROFUNDIDADE_DOS_ARGUMENTOS, true},
        {objetos(PROFUNDIDADE_DOS_ARGUMENTOS + 1), PROFUNDIDADE_DOS_ARGUMENTOS, false},
        {"1", 0, true},
        {"[]", 0, false},
    };
    for (const auto& caso : casos) {
        EXPECT_EQ(ler_json_estrito(caso.texto, caso.profundidade).has_value(), caso.lido) << caso.texto.substr(0, 60);
        if (caso.profundidade == PROFUNDIDADE_JSON) {
            EXPECT_EQ(ler_json_de_resposta(caso.texto).has_value(), caso.lido) << caso.texto.substr(0, 60);
        }
    }
    EXPECT_GE(PROFUNDIDADE_DOS_ARGUMENTOS, PROFUNDIDADE_JSON + 2);  // a record read, inside {"dados": ...}
}

TEST(JsonEstrito, AValueAtTheLimitIsCopiedWrittenSortedAndCompared) {
    const std::string texto = objetos(PROFUNDIDADE_DOS_ARGUMENTOS);
    const auto valor = ler_json_estrito(texto, PROFUNDIDADE_DOS_ARGUMENTOS);
    ASSERT_TRUE(valor.has_value());
    const Json copia = *valor;
    EXPECT_EQ(copia, *valor);
    EXPECT_EQ(ordenar_chaves(copia).dump(), texto);
    EXPECT_FALSE(escrever_json(*valor).empty());
}

TEST(JsonEstrito, AWideObjectIsReadWhole) {
    // Keys written in descending order: the sorted copy must reverse them.
    const std::size_t quantos = 20000;
    std::string texto = "{";
    for (std::size_t i = quantos; i-- > 0;) {
        char chave[32];
        std::snprintf(chave, sizeof chave, "k%06zu", i);
        texto += std::string(i + 1 == quantos ? "" : ",") + "\"" + chave + "\":" + std::to_string(i);
    }
    texto += "}";
    for (const auto& lido : {ler_json_estrito(texto), ler_json_de_resposta(texto)}) {
        ASSERT_TRUE(lido.has_value());
        ASSERT_EQ(lido->size(), quantos);
        EXPECT_EQ(lido->begin().key(), "k019999");
        const Json ordenado = ordenar_chaves(*lido);
        EXPECT_EQ(ordenado.begin().key(), "k000000");
        EXPECT_EQ(ordenado.at("k000123"), 123);
    }
    EXPECT_FALSE(ler_json_estrito(texto.substr(0, texto.size() - 1) + R"(,"k000007":0})"));
}

// What Python's json.loads makes of the same text: the key keeps its first place in the object and
// takes its last value.
TEST(JsonDeResposta, ARepeatedKeyKeepsItsFirstPlaceAndItsLastValue) {
    std::string muitas = "{";
    for (int i = 0; i < 40; ++i) muitas += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    muitas += R"("k3":"fim","k39":null})";
    const std::pair<std::string, std::string> casos[] = {
        {R"({"a":1,"b":2,"a":3})", R"({"a":3,"b":2})"},
        {R"({"x":{"k":[1],"k":{"z":0}},"y":[{"k":1,"k":-0}]})", R"({"x":{"k":{"z":0}},"y":[{"k":-0.0}]})"},
        {R"({"a":)" + listas(300) + R"(,"a":"raso"})", R"({"a":"raso"})"},
        {R"({"a":"x","a":)" + listas(2) + "}", R"({"a":[[]]})"},
        {muitas, ""},
    };
    for (const auto& [texto, esperado] : casos) {
        const auto lido = ler_json_de_resposta(texto);
        ASSERT_TRUE(lido.has_value()) << texto;
        EXPECT_FALSE(ler_json_estrito(texto).has_value()) << texto;
        if (!esperado.empty()) {
            EXPECT_EQ(lido->dump(), esperado);
        }
    }
    const auto lido = ler_json_de_resposta(muitas);
    EXPECT_EQ(lido->size(), 40u);
    EXPECT_EQ(std::next(lido->begin(), 3).value(), "fim");
    EXPECT_TRUE(lido->at("k39").is_null());
    // Otherwise as strict as the strict reader.
    for (const char* ruim : {"\xEF\xBB\xBF{}", "{} {}", "[1,]", "\"\xC0\xAF\"", "", "NaN"}) {
        EXPECT_FALSE(ler_json_de_resposta(ruim).has_value()) << ruim;
    }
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
