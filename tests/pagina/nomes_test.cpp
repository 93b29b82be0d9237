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
    const char* programa =
        "/usr/bin/python3 -c \"import unicodedata,sys\n"
        "t=str.maketrans('àáâãäçèéêëìíîïñòóôõöùúûü','aaaaaceeeeiiiinooooouuuu')\n"
        "for c in range(0x10000):\n"
        "  ch=chr(c)\n"
        "  if 0xD800<=c<=0xDFFF or unicodedata.category(ch)=='Cn': continue\n"
        "  l=ch.lower()\n"
        "  if len(l)!=1: continue\n"
        "  sys.stdout.write('%x %x\\n'%(c,ord(l.translate(t))))\"";
    std::unique_ptr<FILE, int (*)(FILE*)> saida(::popen(programa, "r"), ::pclose);
    ASSERT_TRUE(saida);
    unsigned c = 0, esperado = 0;
    int comparados = 0, diferentes = 0;
    while (std::fscanf(saida.get(), "%x %x", &c, &esperado) == 2) {
        if (c == 0) continue;  // GLib's character counter stops at NUL
        char bytes[6];
        const std::string texto(bytes, static_cast<std::size_t>(g_unichar_to_utf8(c, bytes)));
        const std::string dobrado = normalizar_busca(texto);
        const gunichar obtido = g_utf8_get_char(dobrado.c_str());
        ++comparados;
        if (obtido != esperado || g_utf8_strlen(dobrado.data(), static_cast<gssize>(dobrado.size())) != 1) {
            if (++diferentes <= 10) ADD_FAILURE() << std::hex << "U+" << c << ": " << obtido << " != " << esperado;
        }
    }
    EXPECT_GT(comparados, 50000);  // the oracle ran over the plane
    EXPECT_EQ(diferentes, 0);
}

TEST(Nomes, DatePrefix) {
    const std::pair<std::string, std::optional<std::string>> casos[] = {
        {"2024-05-01", "2024-05-01"},   {"2024-05-01 Relatório", "2024-05-01"}, {"2024-05-01 ", "2024-05-01"},
        {"0000-99-45 x", "0000-99-45"}, {"2024-05-01_x", std::nullopt},         {"2024-05-011", std::nullopt},
        {"2024-5-01", std::nullopt},    {"24-05-01", std::nullopt},             {"2024/05/01", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [nome, esperado] : casos) EXPECT_EQ(prefixo_de_data(nome), esperado) << nome;
}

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

    const std::pair<const char*, int> ordens[] = {{"evolucao", 0}, {"anotacao", 1}, {"documento", 2}, {"pdf", 3},
                                                  {"imagem", 4},   {"Evolucao", 4}, {"", 4}};
    for (const auto& [tipo, ordem] : ordens) EXPECT_EQ(ordem_do_tipo(tipo), ordem) << tipo;
}

}  // namespace
}  // namespace quintara
