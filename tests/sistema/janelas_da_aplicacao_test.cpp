/*
 * Tests how document windows are named, found and closed, using the JanelasFalsas double, which
 * records each close request and keeps the windows listed in recusar open.
 */
#include "apoio.hpp"

#include "sistema/janelas_da_aplicacao.hpp"

#include <gtest/gtest.h>

namespace quintara {
namespace {

using teste::JanelasFalsas;

// Only the label is set; the other fields keep their defaults, which these tests never read.
DescricaoJanela so_rotulo(std::string rotulo) {
    DescricaoJanela descricao;
    descricao.rotulo = std::move(rotulo);
    return descricao;
}

// Labels from `printf '%s' PATH | sha256sum | cut -c1-16`.
TEST(RotuloJanelaDocumento, IsDocDashAndTheFirst16HexDigitsOfTheSha256OfThePathAsGiven) {
    // The path is hashed as given: backslashes, lower case and accented UTF-8 each give a
    // different label, so the cases show no normalising before hashing.
    const std::pair<const char*, const char*> casos[] = {
        {"Pacientes/Ana/Laudo.md", "doc-c982296a74f0dcc6"},
        {"Pacientes\\Ana\\Laudo.md", "doc-84002370b680202c"},
        {"pacientes/ana/laudo.md", "doc-bc0cb5bc6c5e2ad4"},
        {"Pacientes/João Câmara/Evolução 2024.md", "doc-d23bba7455881760"},
        {"", "doc-e3b0c44298fc1c14"},
    };
    for (const auto& [caminho, rotulo] : casos) EXPECT_EQ(rotulo_janela_documento(caminho), rotulo) << caminho;
}

TEST(AcharJanela, FindsOnlyTheExactLabel) {
    JanelasFalsas janelas;
    janelas.abrir(so_rotulo("main"));
    janelas.abrir(so_rotulo("doc-0123456789abcdef"));
    EXPECT_EQ(achar_janela(janelas, "main")->rotulo(), "main");
    EXPECT_EQ(achar_janela(janelas, "doc-0123456789abcdef")->rotulo(), "doc-0123456789abcdef");
    // Lookups are exact and case-sensitive: a prefix, an upper-case hex label or an empty label
    // finds nothing.
    for (const char* ausente : {"Main", "doc-", "painel", "doc-0123456789ABCDEF", ""}) {
        EXPECT_FALSE(achar_janela(janelas, ausente).has_value()) << ausente;
    }
}

TEST(FecharJanelasDocumento, AsksEveryDocWindowEvenAfterOneRefuses) {
    JanelasFalsas janelas;
    for (const char* rotulo : {"main", "doc-1", "painel", "doc-2", "doc-3", "documento"}) janelas.abrir(so_rotulo(rotulo));
    // doc-2 refuses; the expectations show doc-3 is still asked after it, and that only labels
    // starting with "doc-" are asked, not "documento" or "painel".
    janelas.recusar.insert("doc-2");
    fechar_janelas_documento(janelas);
    EXPECT_EQ(janelas.pedidos_de_fechar, (std::vector<std::string>{"doc-1", "doc-2", "doc-3"}));
    EXPECT_EQ(janelas.rotulos(), (std::vector<std::string>{"main", "painel", "doc-2", "documento"}));
}

}  // namespace
}  // namespace quintara
