/*
 * Tests the naming helpers. normalizar_busca folds text for search by lowering case and stripping
 * the common Latin accents, and normalizar_busca_valido also reports whether the input was
 * well-formed UTF-8. Both are checked on fixed cases and against python3, which runs as an
 * independent oracle through a pipe and so must exist at /usr/bin/python3. prefixo_de_data,
 * tipo_do_item and ordem_do_tipo are checked on tables of names.
 */
#include "pagina/nomes.hpp"

#include <gtest/gtest.h>

#include <glib.h>

#include <cstdio>
#include <memory>

namespace quintara {
namespace {

TEST(Nomes, FoldingForSearch) {
    const std::pair<std::string, std::string> casos[] = {
        {"AÇÃO Único ñandu", "acao unico nandu"},
        {"Ærø", "ærø"},
        {"İstanbul", "istanbul"},  // first character of a longer mapping
        {"ΣΑΣ", "σασ"},            // never the final sigma
        {"e\xCC\x81", "e\xCC\x81"},  // a combining accent stays
        {"ÀÉÎÕÜ àéîõü", "aeiou aeiou"},
        {"", ""},
    };
    for (const auto& [texto, esperado] : casos) EXPECT_EQ(normalizar_busca(texto), esperado) << texto;
}

// Every assigned character of the Basic Multilingual Plane folds as an independent oracle says:
// Python's str.lower() where it maps one character to one, then the accent table.
TEST(Nomes, FoldingAgreesWithPythonOverTheBmp) {
    // The program prints one "code folded" pair in hex per line. It skips surrogates, unassigned
    // code points and any character whose lower() yields more than one character, so every pair is
    // a one-to-one mapping.
    const char* programa =
        "/usr/bin/python3 -c \"import unicodedata,sys\n"
        "t=str.maketrans('àáâãäçèéêëìíîïñòóôõöùúûü','aaaaaceeeeiiiinooooouuuu')\n"
        "for c in range(0x10000):\n"
        "  ch=chr(c)\n"
        "  if 0xD800<=c<=0xDFFF or unicodedata.category(ch)=='Cn': continue\n"
        "  l=ch.lower()\n"
        "  if len(l)!=1: continue\n"
        "  sys.stdout.write('%x %x\\n'%(c,ord(l.translate(t))))\"";
    // pclose as the deleter closes the pipe and reaps the child on every exit, an ASSERT's early
    // return included.
    std::unique_ptr<FILE, int (*)(FILE*)> saida(::popen(programa, "r"), ::pclose);
    ASSERT_TRUE(saida);
    unsigned c = 0, esperado = 0;
    int comparados = 0, diferentes = 0;
    while (std::fscanf(saida.get(), "%x %x", &c, &esperado) == 2) {
        if (c == 0) continue;  // GLib's character counter stops at NUL
        char bytes[6];
        // g_unichar_to_utf8 returns the byte count it wrote and does not end the buffer with NUL,
        // so the string is built from that count.
        const std::string texto(bytes, static_cast<std::size_t>(g_unichar_to_utf8(c, bytes)));
        const std::string dobrado = normalizar_busca(texto);
        const gunichar obtido = g_utf8_get_char(dobrado.c_str());
        ++comparados;
        // A fold that yields the right first character followed by more characters still counts as
        // a difference.
        if (obtido != esperado || g_utf8_strlen(dobrado.data(), static_cast<gssize>(dobrado.size())) != 1) {
            // Only the first ten differences are reported, so a broad failure does not flood the
            // output; all of them are still counted.
            if (++diferentes <= 10) ADD_FAILURE() << std::hex << "U+" << c << ": " << obtido << " != " << esperado;
        }
    }
    EXPECT_GT(comparados, 50000);  // the oracle ran over the plane
    EXPECT_EQ(diferentes, 0);
}

// Whole texts, where runs of ASCII are folded sixteen or eight bytes at a time between other
// characters, fold as Python folds them character by character (every other text has few
// non-ASCII characters, so that long runs meet them at every offset of a block); ill-formed
// bytes count as U+FFFD each.
TEST(Nomes, FoldingOfLongMixedTextsAgreesWithPython) {
    // The fixed seed 7 gives the same 300 texts on every run. Odd lines draw from the whole pool
    // with probability 0.3 and even lines with 0.03, for lengths of 0 to 90 characters. f keeps
    // the first character of a multi-character lower case, as with İ. Each line holds the input's
    // UTF-8 in hex, a space, then the expected fold in hex.
    const char* programa =
        "/usr/bin/python3 -c \"import random,sys\n"
        "r=random.Random(7)\n"
        "t=str.maketrans('àáâãäçèéêëìíîïñòóôõöùúûü','aaaaaceeeeiiiinooooouuuu')\n"
        "pool=[chr(c) for c in range(32,127)]+list('ÀÉÍÓÚÇÃÕÂÊÔàéíóúçãõâêôÑñÜüÆØÅ·…–“”€ȺΣΩẞKÅİ')+['\\U0001F600','\\U00010400']\n"
        "def f(ch):\n"
        "  l=ch.lower()\n"
        "  return (l[0] if len(l)>1 else l).translate(t)\n"
        "for n in range(300):\n"
        "  p=0.3 if n%2 else 0.03\n"
        "  s=''.join(r.choice(pool) if r.random()<p else r.choice(pool[:95]) for _ in range(r.randint(0,90)))\n"
        "  sys.stdout.write(s.encode().hex()+' '+''.join(f(c) for c in s).encode().hex()+'\\n')\"";
    std::unique_ptr<FILE, int (*)(FILE*)> saida(::popen(programa, "r"), ::pclose);
    ASSERT_TRUE(saida);
    // Decodes hex two digits at a time; a trailing odd digit is dropped.
    auto bytes = [](const std::string& hex) {
        std::string b;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2) b += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        return b;
    };
    // At most 90 characters of at most four bytes each give 360 bytes, or 720 hex digits per half,
    // so every line fits in the buffer.
    char linha[8192];
    int comparados = 0;
    while (std::fgets(linha, sizeof linha, saida.get())) {
        std::string texto(linha), esperado;
        if (!texto.empty() && texto.back() == '\n') texto.pop_back();
        const std::size_t espaco = texto.find(' ');
        ASSERT_NE(espaco, std::string::npos);
        esperado = bytes(texto.substr(espaco + 1));
        texto = bytes(texto.substr(0, espaco));
        EXPECT_EQ(normalizar_busca(texto), esperado) << texto;
        // Presetting the output shows that normalizar_busca_valido replaces it rather than
        // appending.
        std::string dobrado = "resto";
        EXPECT_TRUE(normalizar_busca_valido(texto, dobrado));
        EXPECT_EQ(dobrado, esperado);
        ++comparados;
    }
    EXPECT_EQ(comparados, 300);
    struct Caso {
        std::string bytes, dobrado;
    };
    // The first three inputs put the bad byte after 8, after 17 and after 10 ASCII bytes, so it
    // falls at and around block edges. Each of "\xED\xA0\x80" (an encoded surrogate) and
    // "\xF4\x90\x80\x80" (beyond U+10FFFF) gives one U+FFFD per byte, and so does the overlong
    // "\xC0\xAF". The cut-off "\xE2\x82" at the end gives a single one.
    const std::vector<Caso> invalidos = {
        {"ABCDEFGH\xFFIJ", "abcdefgh\xEF\xBF\xBDij"},
        {"ABCDEFGHIJKLMNOPQ\xFFRS", "abcdefghijklmnopq\xEF\xBF\xBDrs"},
        {"ABCDEFGHIJ\xC3\x87KL\xC3MNOPQRSTUVWX", "abcdefghijckl\xEF\xBF\xBDmnopqrstuvwx"},
        {"\xC3", "\xEF\xBF\xBD"},
        {"\xC3\x87\xE2\x82", "c\xEF\xBF\xBD"},
        {"\xED\xA0\x80x", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDx"},
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Caso& caso : invalidos) {
        std::string dobrado;
        // For ill-formed input the checking variant returns false, yet normalizar_busca still
        // returns the fold with replacements.
        EXPECT_FALSE(normalizar_busca_valido(caso.bytes, dobrado)) << testing::PrintToString(caso.bytes);
        EXPECT_EQ(normalizar_busca(caso.bytes), caso.dobrado) << testing::PrintToString(caso.bytes);
    }
}

// The prefix is the first ten characters when they have the shape dddd-dd-dd and are followed by
// the end or a space. The values are not checked as a date, so "0000-99-45" passes; an underscore,
// an eleventh digit or a short field fails.
TEST(Nomes, DatePrefix) {
    const std::pair<std::string, std::optional<std::string>> casos[] = {
        {"2024-05-01", "2024-05-01"},   {"2024-05-01 Relatório", "2024-05-01"}, {"2024-05-01 ", "2024-05-01"},
        {"0000-99-45 x", "0000-99-45"}, {"2024-05-01_x", std::nullopt},         {"2024-05-011", std::nullopt},
        {"2024-5-01", std::nullopt},    {"24-05-01", std::nullopt},             {"2024/05/01", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [nome, esperado] : casos) EXPECT_EQ(prefixo_de_data(nome), esperado) << nome;
}

// The extension decides image and pdf without regard to case ("Foto.JPG"), and only the last
// extension counts, so "nota.pdf.md" is a documento.
TEST(Nomes, KindsAndTheirRank) {
    const std::pair<const char*, const char*> casos[] = {
        {"Foto.JPG", "imagem"},
        {"Laudo.PDF", "pdf"},
        {"Anotações da semana.md", "anotacao"},
        {"Evoluções.md", "documento"},
        {"2024-05-01 Evolução.md", "evolucao"},
        {"2024-05-01.md", "documento"},
        {"Relatório.docx", "documento"},
        {"Pacientes/Ana/Sessões/2024-05-01/Evolução.md", "evolucao"},
        {"2024-05-01 EVOLUÇÃO inicial.txt", "evolucao"},
        {"evolucao", "evolucao"},
        {"Anotação.md", "anotacao"},
        {"anotac", "anotacao"},
        {".md", "documento"},
        {"nota.pdf.md", "documento"},
    };
    for (const auto& [nome, tipo] : casos) EXPECT_EQ(tipo_do_item(nome), tipo) << nome;

    // Ranks match the exact lower-case names only; "Evolucao" and the empty string share rank 4
    // with imagem.
    const std::pair<const char*, int> ordens[] = {{"evolucao", 0}, {"anotacao", 1}, {"documento", 2}, {"pdf", 3},
                                                  {"imagem", 4},   {"Evolucao", 4}, {"", 4}};
    for (const auto& [tipo, ordem] : ordens) EXPECT_EQ(ordem_do_tipo(tipo), ordem) << tipo;
}

}  // namespace
}  // namespace quintara
