#include "pagina/nomes.hpp"

#include "cofre/caminhos.hpp"
#include "comum/utf8.hpp"

#include <glib.h>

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

// GLib lower-cases letters only; the Roman numerals and the circled letters are symbols that
// have lower-case forms too.
gunichar minuscula(gunichar c) {
    if (c >= 0x2160 && c <= 0x216F) return c + 0x10;
    if (c >= 0x24B6 && c <= 0x24CF) return c + 0x1A;
    return g_unichar_tolower(c);
}

bool iguais_sem_caixa(std::string_view a, std::string_view b) {
    auto minuscula = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return minuscula(x) == minuscula(y);
           });
}

}  // namespace

std::string normalizar_busca(std::string_view texto) {
    // Ill-formed bytes were already one U+FFFD each wherever names became text; the same
    // repair here keeps the one-for-one promise for any input.
    const std::string valido = corrigir_utf8(texto);
    std::string dobrado;
    dobrado.reserve(valido.size());
    const char* const fim = valido.data() + valido.size();
    for (const char* p = valido.data(); p < fim; p = g_utf8_next_char(p)) {
        if (static_cast<unsigned char>(*p) < 0x80) {  // most text: no table look-up needed
            dobrado += (*p >= 'A' && *p <= 'Z') ? static_cast<char>(*p - 'A' + 'a') : *p;
            continue;
        }
        const gunichar c = g_utf8_get_char(p);
        char bytes[6];
        const gint n = g_unichar_to_utf8(static_cast<gunichar>(sem_acento(minuscula(c))), bytes);
        dobrado.append(bytes, static_cast<std::size_t>(n));
    }
    return dobrado;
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
    if (iguais_sem_caixa(extensao, "pdf")) return "pdf";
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
