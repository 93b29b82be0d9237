/*
 * Implements the documents' text rules with a small UTF-8 decoder and encoder of its own. Input is
 * first made well-formed (corrigir_utf8) or checked (texto_utf8_valido), because decodificar
 * trusts each lead byte and reads the continuation bytes with no bounds check. limpar_texto_xml
 * builds on normalizar_texto_xml: it folds white space, cuts by characters with
 * primeiros_caracteres, and escapes last.
 */
#include "nfse/texto_xml.hpp"

#include "comum/utf8.hpp"

namespace quintara {

namespace {

bool continuacao(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The scalar value of the well-formed sequence at `i`, and `i` moved past it.
char32_t decodificar(std::string_view texto, std::size_t& i) {
    const auto primeiro = static_cast<unsigned char>(texto[i++]);
    if (primeiro < 0x80) return primeiro;
    // The lead byte gives the sequence length, and 0x3F >> seguintes keeps its payload bits: 0x1F,
    // 0x0F or 0x07. For "é" (C3 A9): 0xC3 & 0x1F = 3, then (3 << 6) | 0x29 = 0xE9.
    const int seguintes = primeiro >= 0xF0 ? 3 : primeiro >= 0xE0 ? 2 : 1;
    char32_t valor = primeiro & (0x3F >> seguintes);
    for (int k = 0; k < seguintes; ++k) valor = (valor << 6) | (static_cast<unsigned char>(texto[i++]) & 0x3F);
    return valor;
}

// The line feed and U+0020..U+00FF: what the documents take from the data.
bool caractere_de_dados(char32_t c) {
    return c == U'\n' || (c >= 0x20 && c <= 0xFF);
}

// A character from U+0000 to U+00FF in UTF-8.
void acrescentar_latino(std::string& saida, char32_t c) {
    if (c < 0x80) {
        saida += static_cast<char>(c);
    } else {
        // Only U+0080..U+00FF reach this branch, and they fit in two bytes: 0xE9 gives 0xC3 (0xC0
        // | 3) and 0xA9 (0x80 | 0x29).
        saida += static_cast<char>(0xC0 | (c >> 6));
        saida += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void substituir_todos(std::string& texto, std::string_view de, std::string_view para) {
    // Each new search starts after the inserted text, so a replacement is never scanned again: "&"
    // becomes "&amp;" once, not "&amp;amp;".
    for (std::size_t i = texto.find(de); i != std::string::npos; i = texto.find(de, i + para.size())) {
        texto.replace(i, de.size(), para);
    }
}

// After normalising, the only white space left is the space, the line feed and U+0085.
std::size_t espaco_normalizado(std::string_view texto, std::size_t i) {
    if (texto[i] == ' ' || texto[i] == '\n') return 1;
    if (texto.substr(i).starts_with("\xC2\x85")) return 2;
    return 0;
}

}  // namespace

std::string so_digitos(std::string_view texto) {
    std::string digitos;
    for (char c : texto) {
        if (c >= '0' && c <= '9') digitos += c;
    }
    return digitos;
}

bool so_caracteres_de_dados_xml(std::string_view texto) {
    if (!texto_utf8_valido(texto)) return false;
    for (std::size_t i = 0; i < texto.size();) {
        if (!caractere_de_dados(decodificar(texto, i))) return false;
    }
    return true;
}

std::string normalizar_texto_xml(std::string_view texto) {
    const std::string valido = corrigir_utf8(texto);  // what is ill-formed becomes U+FFFD, dropped below
    std::string saida;
    // Every mapping keeps or shrinks a character's byte length, so the output never outgrows this
    // reservation.
    saida.reserve(valido.size());
    for (std::size_t i = 0; i < valido.size();) {
        const char32_t c = decodificar(valido, i);
        switch (c) {
            case U'\u2013':
            case U'\u2014': saida += '-'; break;
            case U'\u2018':
            case U'\u2019': saida += '\''; break;
            case U'\u201C':
            case U'\u201D': saida += '"'; break;
            case U'\u00A0': saida += ' '; break;
            default:
                if (caractere_de_dados(c)) acrescentar_latino(saida, c);
        }
    }
    return saida;
}

std::string escapar_xml(std::string_view texto) {
    std::string saida(texto);
    substituir_todos(saida, "&", "&amp;");
    substituir_todos(saida, "<", "&lt;");
    substituir_todos(saida, ">", "&gt;");
    std::erase(saida, '\r');
    return saida;
}

std::string limpar_texto_xml(std::string_view texto, std::size_t n) {
    const std::string normalizado = normalizar_texto_xml(texto);
    std::string dobrado;
    bool espaco_pendente = false;
    for (std::size_t i = 0; i < normalizado.size();) {
        if (const std::size_t largura = espaco_normalizado(normalizado, i)) {
            // A run of white space only marks a pending space, and only once some text has been
            // written. A leading run vanishes and a trailing run is never written, so "  a \n b  "
            // becomes "a b".
            espaco_pendente = !dobrado.empty();
            i += largura;
            continue;
        }
        if (espaco_pendente) dobrado += ' ';
        espaco_pendente = false;
        dobrado += normalizado[i++];
    }
    std::string cortado(primeiros_caracteres(dobrado, n));
    if (!cortado.empty() && cortado.back() == ' ') cortado.pop_back();  // the cut fell right after a space
    return escapar_xml(cortado);
}

void acrescentar_elemento(std::string& xml, std::string_view nome, std::string_view conteudo) {
    xml += '<';
    xml += nome;
    xml += '>';
    xml += conteudo;
    xml += "</";
    xml += nome;
    xml += '>';
}

std::string_view primeiros_caracteres(std::string_view texto, std::size_t n) {
    std::size_t i = 0;
    // Each step passes one lead byte and its continuation bytes, so n counts characters: n = 2 on
    // "aéb" keeps the first three bytes.
    for (std::size_t contados = 0; i < texto.size() && contados < n; ++contados) {
        ++i;
        while (i < texto.size() && continuacao(texto[i])) ++i;
    }
    return texto.substr(0, i);
}

}  // namespace quintara
