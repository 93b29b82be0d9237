#include "comum/json.hpp"

#include <gtest/gtest.h>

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

TEST(JsonEstrito, WritesTwoSpaceIndentInRecordOrderWithUtf8) {
    Json registro = Json::object();
    registro["z"] = "ç/\"\\";
    registro["a"] = Json::array({1, nullptr});
    EXPECT_EQ(escrever_json(registro), "{\n  \"z\": \"ç/\\\"\\\\\",\n  \"a\": [\n    1,\n    null\n  ]\n}");
}

}  // namespace
}  // namespace quintara
