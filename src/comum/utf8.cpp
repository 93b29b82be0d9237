/*
 * Turns arbitrary bytes into well-formed UTF-8 and trims Unicode White_Space. corrigir_utf8 walks
 * the input with medir, copying each well-formed sequence and emitting one replacement per maximal
 * invalid subpart; texto_do_caminho applies it to a path's native bytes. aparar_espacos strips
 * whitespace characters from both ends, using the ASCII set plus the ESPACOS_LARGOS table.
 */
#include "comum/utf8.hpp"

namespace quintara {

namespace {

// Inserted once for each maximal invalid subpart.
constexpr std::string_view SUBSTITUTO = "\xEF\xBF\xBD";

// Length of the well-formed sequence at `i`, or 0 with `invalidos` set to the length of the
// maximal subpart to replace.
std::size_t medir(std::string_view b, std::size_t i, std::size_t& invalidos) {
    const auto c = static_cast<unsigned char>(b[i]);
    // A read past the end gives 0, which fails every continuation range, so a truncated sequence
    // ends as invalid with `invalidos` equal to the bytes seen: "E2 82" at the end gives k=2, one
    // replacement for both bytes.
    auto byte = [&](std::size_t k) { return i + k < b.size() ? static_cast<unsigned char>(b[i + k]) : 0u; };
    std::size_t total = 0;
    unsigned char baixo = 0x80, alto = 0xBF;
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) {
        total = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        total = 3;
        // The narrowed second-byte range after E0, ED, F0 and F4 rejects overlong forms,
        // surrogates and values above U+10FFFF.
        if (c == 0xE0) baixo = 0xA0;
        if (c == 0xED) alto = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        total = 4;
        if (c == 0xF0) baixo = 0x90;
        if (c == 0xF4) alto = 0x8F;
    } else {
        // C0, C1, F5 to FF and lone continuation bytes each form a one-byte invalid subpart.
        invalidos = 1;
        return 0;
    }
    for (std::size_t k = 1; k < total; ++k) {
        const unsigned seguinte = byte(k);
        const unsigned minimo = (k == 1) ? baixo : 0x80, maximo = (k == 1) ? alto : 0xBF;
        if (seguinte < minimo || seguinte > maximo) {
            // The lead and the k-1 bytes after it form the subpart, and the offending byte starts
            // the next step: "E0 80" gives one replacement for E0, then another for the lone 80.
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

namespace {

// The UTF-8 forms of the White_Space characters outside ASCII.
constexpr std::string_view ESPACOS_LARGOS[] = {
    "\xC2\x85", "\xC2\xA0", "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82",
    "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
    "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
    "\xE3\x80\x80"};

std::size_t espaco_no_fim(std::string_view t) {
    if (t.empty()) return 0;
    if (t.back() == ' ' || (t.back() >= '\t' && t.back() <= '\r')) return 1;
    for (std::string_view espaco : ESPACOS_LARGOS) {
        if (t.ends_with(espaco)) return espaco.size();
    }
    return 0;
}

}  // namespace

std::size_t espaco_no_inicio(std::string_view t) {
    if (t.empty()) return 0;
    if (t[0] == ' ' || (t[0] >= '\t' && t[0] <= '\r')) return 1;
    // A non-space ASCII first byte cannot begin any entry of the table, so the search is skipped.
    if (static_cast<unsigned char>(t[0]) < 0x80) return 0;
    for (std::string_view espaco : ESPACOS_LARGOS) {
        if (t.starts_with(espaco)) return espaco.size();
    }
    return 0;
}

// Each loop repeats until no whitespace character remains at that end; all-whitespace input gives
// an empty string.
std::string aparar_espacos(std::string_view texto) {
    while (std::size_t n = espaco_no_inicio(texto)) texto.remove_prefix(n);
    while (std::size_t n = espaco_no_fim(texto)) texto.remove_suffix(n);
    return std::string(texto);
}

std::string texto_do_caminho(const std::filesystem::path& caminho) {
    return corrigir_utf8(caminho.native());
}

}  // namespace quintara
