#include "cofre/nome_arquivo.hpp"

#include <gtest/gtest.h>

namespace quintara {
namespace {

std::string repetir(std::string_view texto, int vezes) {
    std::string saida;
    for (int i = 0; i < vezes; ++i) saida += texto;
    return saida;
}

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

}  // namespace
}  // namespace quintara
