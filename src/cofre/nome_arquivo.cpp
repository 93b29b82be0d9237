/*
 * Turns free text into a file or folder name and cuts names to the file-system byte limit.
 * limpar_nome_arquivo works on decoded scalar values: forbidden characters become spaces, white
 * space collapses, dots and spaces are trimmed, and the result is cut to a character count and
 * encoded back. The cutting functions work on UTF-8 bytes instead: caber_com_extensao splits off
 * an extension for nome_com_sufixo, which cuts the rest with caber_no_nome.
 */
#include "cofre/nome_arquivo.hpp"

#include "comum/utf8.hpp"

#include <vector>

namespace quintara {

namespace {

// Counts scalar values, not bytes: 80 four-byte characters make 320 bytes, so a cleaned name can
// still need caber_no_nome.
constexpr std::size_t LIMITE_DO_NOME = 80;

// The scalar values of well-formed UTF-8.
std::vector<char32_t> decodificar(std::string_view texto) {
    std::vector<char32_t> pontos;
    for (std::size_t i = 0; i < texto.size();) {
        const auto c = static_cast<unsigned char>(texto[i]);
        // The lead byte gives the length: 0xC3 is below 0xE0, so "é" (C3 A9) is two bytes and
        // yields (0x03 << 6) | 0x29 = 0xE9.
        const std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t ponto = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        for (std::size_t k = 1; k < n; ++k) ponto = (ponto << 6) | (static_cast<unsigned char>(texto[i + k]) & 0x3F);
        pontos.push_back(ponto);
        i += n;
    }
    return pontos;
}

void codificar(char32_t c, std::string& saida) {
    if (c < 0x80) {
        saida += static_cast<char>(c);
    } else if (c < 0x800) {
        saida += static_cast<char>(0xC0 | (c >> 6));
        saida += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        saida += static_cast<char>(0xE0 | (c >> 12));
        saida += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        saida += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        saida += static_cast<char>(0xF0 | (c >> 18));
        saida += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        saida += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        saida += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool proibido(char32_t c) {
    switch (c) {
        case U'<': case U'>': case U':': case U'"': case U'/': case U'\\': case U'|': case U'?': case U'*':
            return true;
        default:
            return c <= 0x1F || (c >= 0x7F && c <= 0x9F);
    }
}

bool espaco(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

std::string limpar_nome_arquivo(std::string_view texto) {
    std::vector<char32_t> pontos = decodificar(corrigir_utf8(texto));
    for (char32_t& c : pontos) {
        // Replaced rather than dropped, so "a/b" keeps a gap ("a b") and a forbidden character at
        // either end is trimmed with the spaces.
        if (proibido(c)) c = U' ';
    }
    // Words joined by one space: no runs of white space, none at either end.
    std::vector<char32_t> juntos;
    for (char32_t c : pontos) {
        if (espaco(c)) {
            // A space is added only after a non-space, so leading white space vanishes; one
            // trailing space can stay until the trim below.
            if (!juntos.empty() && juntos.back() != U' ') juntos.push_back(U' ');
        } else {
            juntos.push_back(c);
        }
    }
    std::size_t inicio = 0, fim = juntos.size();
    auto aparavel = [](char32_t c) { return c == U'.' || c == U' '; };
    while (inicio < fim && aparavel(juntos[inicio])) ++inicio;
    while (fim > inicio && aparavel(juntos[fim - 1])) --fim;
    if (fim - inicio > LIMITE_DO_NOME) fim = inicio + LIMITE_DO_NOME;
    if (inicio == fim) return "Sem nome";
    std::string nome;
    for (std::size_t i = inicio; i < fim; ++i) codificar(juntos[i], nome);
    return nome;
}

std::string caber_no_nome(std::string_view nome, std::size_t sufixos) {
    // Suffixes of 255 bytes or more leave no room, and the name is cut to nothing.
    const std::size_t cabem = sufixos < MAIOR_NOME_EM_BYTES ? MAIOR_NOME_EM_BYTES - sufixos : 0;
    if (nome.size() <= cabem) return std::string(nome);
    std::size_t corte = cabem;
    while (corte > 0 && (static_cast<unsigned char>(nome[corte]) & 0xC0) == 0x80) --corte;  // inside a character
    return std::string(nome.substr(0, corte));
}

std::string nome_com_sufixo(std::string_view nome, std::string_view sufixo, std::size_t reserva) {
    return caber_no_nome(nome, sufixo.size() + reserva) + std::string(sufixo);
}

std::string caber_com_extensao(std::string_view nome, std::size_t reserva) {
    const std::size_t ponto = nome.rfind('.');
    // A dot at byte 0, as in ".md", is not taken as an extension, nor is one whose bytes plus
    // reserva reach the limit.
    if (ponto == std::string_view::npos || ponto == 0 || nome.size() - ponto + reserva >= MAIOR_NOME_EM_BYTES) {
        return caber_no_nome(nome, reserva);
    }
    return nome_com_sufixo(nome.substr(0, ponto), nome.substr(ponto), reserva);
}

}  // namespace quintara
