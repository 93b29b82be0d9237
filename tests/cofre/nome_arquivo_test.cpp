#include "cofre/nome_arquivo.hpp"

#include "apoio.hpp"

#include <gtest/gtest.h>

namespace quintara {
namespace {

using teste::repetir;

TEST(LimparNomeArquivo, Cases) {
    const std::pair<std::string, std::string> casos[] = {
        {"Ana: 1/2", "Ana 1 2"},
        {"  Maria   da  Silva  ", "Maria da Silva"},
        {"... relatório .", "relatório"},
        {"...", "Sem nome"},
        {" . . ", "Sem nome"},
        {"<>:\"/\\|?*", "Sem nome"},
        {"", "Sem nome"},
        {"Ana\tSouza\nLima\r\nCosta", "Ana Souza Lima Costa"},
        {repetir("á", 100), repetir("á", 80)},  // 80 characters, 160 bytes
        {repetir("a", 79) + " b", repetir("a", 79) + " "},  // the cut comes after the trim
        {"a<b>c:d\"e/f\\g|h?i*j", "a b c d e f g h i j"},
        {std::string("a\0b", 3) + "\x7F" + "c\xC2\x85" + "d\xC2\x9F" + "e", "a b c d e"},  // control characters
        {"a\xC2\xA0\xE2\x80\x83\xE3\x80\x80" "b", "a b"},       // no-break, em and ideographic spaces
        {"a\xE2\x80\x8B" "b", "a\xE2\x80\x8B" "b"},             // zero-width space is no white space
        {".oculto.", "oculto"},
        {"relatório.final.md", "relatório.final.md"},
        {"CON", "CON"},                                          // device names are not special
        {"Ação ÇÃO 2024-05", "Ação ÇÃO 2024-05"},
        {"\xF0\x9F\x98\x80 feliz", "\xF0\x9F\x98\x80 feliz"},
        {" . a . ", "a"},
    };
    for (const auto& [entrada, esperado] : casos) EXPECT_EQ(limpar_nome_arquivo(entrada), esperado) << entrada;
}

// A name whose bytes, with the suffixes it will carry, would not be a file name is cut at a whole
// character; one that fits is left as it is.
TEST(CaberNoNome, CutsAtAWholeCharacterOnlyWhatWouldNotFit) {
    const std::string emoji = "\xF0\x9F\x98\x80";  // four bytes
    const struct {
        std::string nome;
        std::size_t sufixos;
        std::string esperado;
    } casos[] = {
        {"Declaração", 12, "Declaração"},
        {std::string(243, 'a'), 12, std::string(243, 'a')},  // 255 bytes with ".md.salvando"
        {std::string(244, 'a'), 12, std::string(243, 'a')},
        {repetir(emoji, 80), 12, repetir(emoji, 60)},
        {repetir(emoji, 80), 3, repetir(emoji, 63)},
        {repetir("é", 130), 3, repetir("é", 126)},
        {"ab", 254, "a"},
        {"ab", 255, ""},
        {"ab", 300, ""},
    };
    for (const auto& caso : casos) {
        EXPECT_EQ(caber_no_nome(caso.nome, caso.sufixos), caso.esperado) << caso.nome.size() << " + " << caso.sufixos;
    }
}

// The suffix is never cut: the name before it gives way, so that the whole, with the bytes its
// writer adds later, is a file name.
TEST(NomeComSufixo, TheNameGivesWayToItsSuffixes) {
    const std::string emoji = "\xF0\x9F\x98\x80";
    const struct {
        std::string nome, sufixo;
        std::size_t reserva;
        std::string esperado;
    } casos[] = {
        {"Ana Souza", " (2024-05)", 0, "Ana Souza (2024-05)"},
        {repetir("—", 80), " (2024-05) 2", 0, repetir("—", 80) + " (2024-05) 2"},  // 252 bytes: fits as it is
        {repetir(emoji, 80), " (2024-05)", 0, repetir(emoji, 61) + " (2024-05)"},
        {repetir(emoji, 80), " (2024-05) 12", 0, repetir(emoji, 60) + " (2024-05) 12"},
        {std::string(243, 'a'), ".md", 9, std::string(243, 'a') + ".md"},
        {std::string(244, 'a'), ".md", 9, std::string(243, 'a') + ".md"},
    };
    for (const auto& caso : casos) {
        EXPECT_EQ(nome_com_sufixo(caso.nome, caso.sufixo, caso.reserva), caso.esperado) << caso.nome << caso.sufixo;
    }
}

TEST(CaberComExtensao, KeepsTheExtensionAndCutsWhatComesBefore) {
    const std::string emoji = "\xF0\x9F\x98\x80";
    const struct {
        std::string nome;
        std::size_t reserva;
        std::string esperado;
    } casos[] = {
        {"relatório março 2025.csv", 0, "relatório março 2025.csv"},
        {repetir(emoji, 80) + ".csv", 0, repetir(emoji, 62) + ".csv"},
        {repetir(emoji, 80) + ".csv", 11, repetir(emoji, 60) + ".csv"},
        {"2024-05-02 " + repetir("—", 80) + ".md", 9, "2024-05-02 " + repetir("—", 77) + ".md"},
        {"2024-05-02 " + repetir("—", 77) + "a.md", 9, "2024-05-02 " + repetir("—", 77) + "a.md"},  // 255 bytes
        {"a.b." + repetir(emoji, 70), 0, "a.b." + repetir(emoji, 62)},  // no room beside it: not an extension
        {repetir(emoji, 70), 0, repetir(emoji, 63)},
        {"." + repetir(emoji, 70), 0, "." + repetir(emoji, 63)},  // a leading dot is no extension
    };
    for (const auto& caso : casos) {
        EXPECT_EQ(caber_com_extensao(caso.nome, caso.reserva), caso.esperado) << caso.nome;
    }
}

}  // namespace
}  // namespace quintara
