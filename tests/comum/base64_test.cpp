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
    for (const char* ruim : {"Zg", "Zg=", "Zm9v\n", " Zm9v", "Zm9v!", "Zm-8", "Zm_8", "Zg===", "Z", "Zh==", "Zm9=",
                             "Zm9v=", "Zg==Zg==", "=Zm9"}) {
        EXPECT_FALSE(decodificar_base64(ruim).has_value()) << ruim;
    }
}

TEST(Base64, OnlyTheStandardAlphabetIsRead) {
    auto do_alfabeto = [](int c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
    };
    // Every byte in places where any digit is canonical; "=" also ends a text as padding.
    for (int c = 0; c < 256; ++c) {
        for (std::string texto : {std::string("?AAA"), std::string("AA?A"), std::string("Zm9vYmFy?AAA"),
                                  std::string("Zm9vYmFyAAA?")}) {
            const bool no_fim = texto.back() == '?';
            texto[texto.find('?')] = static_cast<char>(c);
            EXPECT_EQ(decodificar_base64(texto).has_value(), do_alfabeto(c) || (no_fim && c == '='))
                << "byte " << c << " in " << texto;
        }
    }
    // A byte from 0x80 up anywhere, padding places included.
    for (int c = 0x80; c < 0x100; ++c) {
        for (std::size_t lugar = 0; lugar < 8; ++lugar) {
            std::string texto = "Zm9vYg==";
            texto[lugar] = static_cast<char>(c);
            EXPECT_FALSE(decodificar_base64(texto).has_value()) << "byte " << c << " at " << lugar;
        }
    }
}

}  // namespace
}  // namespace quintara
