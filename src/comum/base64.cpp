#include "comum/base64.hpp"

#include <sodium.h>

#include <algorithm>

namespace quintara {

std::string codificar_base64(std::span<const std::uint8_t> bytes) {
    constexpr int variante = sodium_base64_VARIANT_ORIGINAL;
    std::string texto(sodium_base64_encoded_len(bytes.size(), variante), '\0');
    sodium_bin2base64(texto.data(), texto.size(), bytes.data(), bytes.size(), variante);
    texto.pop_back();  // the terminating NUL sodium writes
    return texto;
}

namespace {

bool do_alfabeto(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
           c == '=';
}

}  // namespace

std::optional<std::vector<std::uint8_t>> decodificar_base64(std::string_view texto) {
    // libsodium's decoder reads every byte from 0x80 up as a digit, so the alphabet is checked
    // first; the decoder then checks the padding and the unused bits after the last byte.
    if (!std::all_of(texto.begin(), texto.end(), do_alfabeto)) return std::nullopt;
    std::vector<std::uint8_t> bytes(texto.size() / 4 * 3 + 3);
    std::size_t tamanho = 0;
    const char* fim = nullptr;
    if (sodium_base642bin(bytes.data(), bytes.size(), texto.data(), texto.size(), nullptr, &tamanho, &fim,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        fim != texto.data() + texto.size()) {
        return std::nullopt;
    }
    bytes.resize(tamanho);
    return bytes;
}

}  // namespace quintara
