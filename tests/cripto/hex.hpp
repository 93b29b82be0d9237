/*
 * Both helpers treat std::string as raw bytes: output uses two lowercase digits per byte, and
 * input accepts either case.
 */
#pragma once
// Hex text to bytes and back, for test vectors.

#include <cstdint>
#include <string>
#include <string_view>

namespace quintara::teste {

inline std::string de_hex(std::string_view hex) {
    // Nothing is validated: a digit maps by its ASCII offset, and a letter is folded to lowercase
    // with OR 0x20, so 'F' gives 15.
    auto valor = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    std::string bytes;
    // A trailing unpaired digit is dropped.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(valor(hex[i]) * 16 + valor(hex[i + 1]));
    }
    return bytes;
}

inline std::string para_hex(std::string_view bytes) {
    static constexpr char DIGITOS[] = "0123456789abcdef";
    std::string hex;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        hex += DIGITOS[b >> 4];
        hex += DIGITOS[b & 15];
    }
    return hex;
}

}  // namespace quintara::teste
