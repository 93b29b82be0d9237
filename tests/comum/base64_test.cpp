#include "comum/base64.hpp"

#include <gtest/gtest.h>

namespace quintara {
namespace {

std::vector<std::uint8_t> bytes_de(std::string_view texto) {
    return {texto.begin(), texto.end()};
}

TEST(Base64, TestVectorsOfTheStandard) {
    // RFC 4648, section 10.
    const std::pair<const char*, const char*> vetores[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [claro, codificado] : vetores) {
        EXPECT_EQ(codificar_base64(bytes_de(claro)), codificado);
        EXPECT_EQ(decodificar_base64(codificado), bytes_de(claro)) << codificado;
    }
    EXPECT_EQ(codificar_base64(std::vector<std::uint8_t>{0xFB, 0xFF}), "+/8=");
}

TEST(Base64, DecodingIsStrict) {
    for (const char* ruim : {"Zg", "Zg=", "Zm9v\n", " Zm9v", "Zm9v!", "Zm-8", "Zm_8", "Zg===", "Z"}) {
        EXPECT_FALSE(decodificar_base64(ruim).has_value()) << ruim;
    }
}

}  // namespace
}  // namespace quintara
