#include "comum/utf8.hpp"

namespace quintara {

namespace {

constexpr std::string_view SUBSTITUTO = "\xEF\xBF\xBD";

// Length of the well-formed sequence at `i`, or 0 with `invalidos` set to the length of the
// maximal subpart to replace.
std::size_t medir(std::string_view b, std::size_t i, std::size_t& invalidos) {
    const auto c = static_cast<unsigned char>(b[i]);
    auto byte = [&](std::size_t k) { return i + k < b.size() ? static_cast<unsigned char>(b[i + k]) : 0u; };
    std::size_t total = 0;
    unsigned char baixo = 0x80, alto = 0xBF;
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) {
        total = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        total = 3;
        if (c == 0xE0) baixo = 0xA0;
        if (c == 0xED) alto = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        total = 4;
        if (c == 0xF0) baixo = 0x90;
        if (c == 0xF4) alto = 0x8F;
    } else {
        invalidos = 1;
        return 0;
    }
    for (std::size_t k = 1; k < total; ++k) {
        const unsigned seguinte = byte(k);
        const unsigned minimo = (k == 1) ? baixo : 0x80, maximo = (k == 1) ? alto : 0xBF;
        if (seguinte < minimo || seguinte > maximo) {
            invalidos = k;
            return 0;
        }
    }
    return total;
}

}  // namespace

std::string corrigir_utf8(std::string_view bytes) {
    std::string texto;
    texto.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t invalidos = 0;
        const std::size_t n = medir(bytes, i, invalidos);
        if (n) {
            texto.append(bytes.substr(i, n));
            i += n;
        } else {
            texto.append(SUBSTITUTO);
            i += invalidos;
        }
    }
    return texto;
}

std::string texto_do_caminho(const std::filesystem::path& caminho) {
    return corrigir_utf8(caminho.native());
}

bool texto_utf8_valido(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t invalidos = 0;
        const std::size_t n = medir(bytes, i, invalidos);
        if (!n) return false;
        i += n;
    }
    return true;
}

std::size_t contar_caracteres(std::string_view texto) {
    std::size_t total = 0;
    for (char c : texto) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++total;  // every byte but continuations
    }
    return total;
}

}  // namespace quintara
