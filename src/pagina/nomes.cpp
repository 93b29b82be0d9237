#include "pagina/nomes.hpp"

#include "cofre/caminhos.hpp"
#include "comum/caixa.hpp"
#include "comum/utf8.hpp"

#include <glib.h>

#include <array>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quintara {

namespace {

char32_t sem_acento(char32_t c) {
    switch (c) {
        case U'à': case U'á': case U'â': case U'ã': case U'ä': return U'a';
        case U'ç': return U'c';
        case U'è': case U'é': case U'ê': case U'ë': return U'e';
        case U'ì': case U'í': case U'î': case U'ï': return U'i';
        case U'ñ': return U'n';
        case U'ò': case U'ó': case U'ô': case U'õ': case U'ö': return U'o';
        case U'ù': case U'ú': case U'û': case U'ü': return U'u';
        default: return c;
    }
}

// The folded form of every two-byte character, U+0080 to U+07FF, by its 11 payload bits.
struct Dobrado {
    char bytes[6];
    std::size_t tamanho;
};

const std::array<Dobrado, 0x800>& tabela_de_dois_bytes() {
    static const std::array<Dobrado, 0x800> tabela = [] {
        std::array<Dobrado, 0x800> t{};
        for (char32_t c = 0x80; c < 0x800; ++c) {
            Dobrado& d = t[c];
            d.tamanho = static_cast<std::size_t>(
                g_unichar_to_utf8(static_cast<gunichar>(sem_acento(minuscula_simples(c))), d.bytes));
        }
        return t;
    }();
    return tabela;
}

}  // namespace

std::string normalizar_busca(std::string_view texto) {
    std::string dobrado;
    // Ill-formed bytes were already one U+FFFD each wherever names became text; the same
    // repair here keeps the one-for-one promise for any input.
    if (!normalizar_busca_valido(texto, dobrado)) normalizar_busca_valido(corrigir_utf8(texto), dobrado);
    return dobrado;
}

bool normalizar_busca_valido(std::string_view bytes, std::string& dobrado) {
    // A character's folded form is at most twice as long as the character (Ⱥ, two bytes, folds
    // to ⱥ, three), so the output fits in twice the input.
    dobrado.resize(bytes.size() * 2 + 8);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const fim = p + bytes.size();
    char* saida = dobrado.data();
    const auto& duplos = tabela_de_dois_bytes();
    while (p < fim) {
#if defined(__SSE2__)
        // Runs of ASCII, sixteen bytes at a time: upper-case letters get the 0x20 bit (bytes of
        // longer characters read as negative and are left alone). The block is stored whole;
        // when it holds the start of a longer character, only its ASCII head is kept and the rest
        // is written again below. The output has room: at least twice what is left to read.
        while (fim - p >= 16) {
            const __m128i bloco = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i maiusculas = _mm_and_si128(_mm_cmpgt_epi8(bloco, _mm_set1_epi8('A' - 1)),
                                                     _mm_cmplt_epi8(bloco, _mm_set1_epi8('Z' + 1)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(saida),
                             _mm_or_si128(bloco, _mm_and_si128(maiusculas, _mm_set1_epi8(0x20))));
            const auto longos = static_cast<unsigned>(_mm_movemask_epi8(bloco));
            const auto ascii = longos == 0 ? 16u : static_cast<unsigned>(__builtin_ctz(longos));
            p += ascii;
            saida += ascii;
            if (longos != 0) break;
        }
#endif
        // Runs of ASCII, eight bytes at a time: upper-case letters get the 0x20 bit.
        while (fim - p >= 8) {
            std::uint64_t oito;
            std::memcpy(&oito, p, 8);
            if (oito & 0x8080808080808080ULL) break;
            const std::uint64_t acima_de_z = oito + 0x2525252525252525ULL;   // bit 7 set where > 'Z'
            const std::uint64_t desde_a = oito + 0x3F3F3F3F3F3F3F3FULL;      // bit 7 set where >= 'A'
            const std::uint64_t maiusculas = desde_a & ~acima_de_z & 0x8080808080808080ULL;
            oito |= maiusculas >> 2;
            std::memcpy(saida, &oito, 8);
            p += 8;
            saida += 8;
        }
        if (p >= fim) break;
        const unsigned c = *p;
        if (c < 0x80) {
            *saida++ = static_cast<char>((c >= 'A' && c <= 'Z') ? c + 0x20 : c);
            ++p;
            continue;
        }
        auto continuacao = [&](std::ptrdiff_t k, unsigned baixo = 0x80, unsigned alto = 0xBF) {
            return fim - p > k && p[k] >= baixo && p[k] <= alto;
        };
        char32_t ponto = 0;
        std::size_t tamanho = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            if (!continuacao(1)) return false;
            const Dobrado& d = duplos[((c & 0x1F) << 6) | (p[1] & 0x3F)];
            std::memcpy(saida, d.bytes, d.tamanho);
            saida += d.tamanho;
            p += 2;
            continue;
        } else if (c >= 0xE0 && c <= 0xEF) {
            if (!continuacao(1, c == 0xE0 ? 0xA0 : 0x80, c == 0xED ? 0x9F : 0xBF) || !continuacao(2)) return false;
            ponto = ((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
            tamanho = 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            if (!continuacao(1, c == 0xF0 ? 0x90 : 0x80, c == 0xF4 ? 0x8F : 0xBF) || !continuacao(2) || !continuacao(3)) {
                return false;
            }
            ponto = ((c & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
            tamanho = 4;
        } else {
            return false;
        }
        saida += g_unichar_to_utf8(static_cast<gunichar>(sem_acento(minuscula_simples(ponto))), saida);
        p += tamanho;
    }
    dobrado.resize(static_cast<std::size_t>(saida - dobrado.data()));
    return true;
}

std::optional<std::string> prefixo_de_data(std::string_view nome) {
    if (nome.size() < 10) return std::nullopt;
    for (std::size_t i = 0; i < 10; ++i) {
        const bool hifen = (i == 4 || i == 7);
        if (hifen ? nome[i] != '-' : (nome[i] < '0' || nome[i] > '9')) return std::nullopt;
    }
    if (nome.size() > 10 && nome[10] != ' ') return std::nullopt;
    return std::string(nome.substr(0, 10));
}

std::string tipo_do_item(const std::filesystem::path& caminho) {
    if (tem_extensao_imagem(caminho)) return "imagem";
    const std::string extensao = extensao_de(caminho);
    if (iguais_sem_caixa_ascii(extensao, "pdf")) return "pdf";
    // The stem: the name less its last extension, by the same rule as extensao_de.
    std::string nome = texto_do_caminho(caminho.filename());
    if (const std::size_t ponto = nome.rfind('.'); ponto != std::string::npos && ponto != 0 && nome != "..") {
        nome.resize(ponto);
    }
    const std::string dobrado = normalizar_busca(nome);
    std::string_view resto = dobrado;
    if (resto.size() >= 11 && prefixo_de_data(resto)) resto.remove_prefix(11);
    if (resto.starts_with("evolucao")) return "evolucao";
    if (resto.starts_with("anotac")) return "anotacao";
    return "documento";
}

std::uint8_t ordem_do_tipo(std::string_view tipo) {
    if (tipo == "evolucao") return 0;
    if (tipo == "anotacao") return 1;
    if (tipo == "documento") return 2;
    if (tipo == "pdf") return 3;
    return 4;
}

}  // namespace quintara
