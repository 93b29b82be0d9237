/*
 * Tests the access check that decides, from a window's label and whether the page is the app's
 * own, which router commands that window may send. The matrix test walks every router command
 * against the main, document and panel labels and against near-miss labels. The other tests pin
 * the refusal sentence, the refusal of unknown names, the shape of the two capability lists,
 * permission naming and the glob matcher that compares window labels.
 */
#include "lib/acesso.hpp"
#include "lib/roteador.hpp"

#include <gtest/gtest.h>

#include <set>

namespace quintara {
namespace {

// Commands only the panel window may send; the main and document windows are refused each of them.
const std::set<std::string> SO_PAINEL = {"nfse_cancelar",    "nfse_certificado", "nfse_emitir",
                                         "nfse_escolher_certificado", "nfse_esquecer_certificado",
                                         "painel_http",      "painel_salvar_arquivo"};
const std::set<std::string> TODAS = {"entrar", "sair"};

const ListasDeAcesso& listas() {
    // A function-local static: the lists are built once and shared by every test in this binary.
    static const ListasDeAcesso unicas = montar_listas_de_acesso();
    return unicas;
}

// Admitted means verificar_acesso returned no refusal text; propria defaults to true, the app's
// own page.
bool admitido(std::string_view comando, std::string_view rotulo, bool propria = true) {
    return !verificar_acesso(listas(), comando, rotulo, propria).has_value();
}

TEST(Acesso, MatrixOfWindowsAndCommands) {
    for (std::string_view nome : nomes_dos_comandos()) {
        const std::string comando(nome);
        const bool painel = SO_PAINEL.count(comando) > 0;
        const bool todas = TODAS.count(comando) > 0;
        // "doc-" with an empty suffix still matches the "doc-*" pattern, as the glob test also
        // shows.
        for (const char* rotulo : {"main", "doc-0123456789abcdef", "doc-"}) {
            EXPECT_EQ(admitido(comando, rotulo), !painel) << comando << " from " << rotulo;
        }
        // From the panel only SO_PAINEL passes, plus "entrar" and "sair" because both lists name
        // them.
        EXPECT_EQ(admitido(comando, "painel"), painel || todas) << comando << " from painel";
        // Labels must match wholly and case-sensitively: a capital letter, a trailing space, a
        // missing hyphen or a prefix all fail.
        for (const char* rotulo : {"doc", "Main", "PAINEL", "main ", "", "doc0123", "xmain"}) {
            EXPECT_FALSE(admitido(comando, rotulo)) << comando << " from " << rotulo;
        }
        // With propria false even the labels that normally admit a command refuse it.
        for (const char* rotulo : {"main", "doc-0123456789abcdef", "painel"}) {
            EXPECT_FALSE(admitido(comando, rotulo, false)) << comando << " from a foreign page in " << rotulo;
        }
    }
}

TEST(Acesso, RefusalNamesTheCommand) {
    // The refusal is one sentence naming the command, the same whether the label or the page
    // caused it.
    EXPECT_EQ(verificar_acesso(listas(), "painel_http", "main", true), "Command painel_http not allowed by ACL");
    EXPECT_EQ(verificar_acesso(listas(), "estado", "painel", true), "Command estado not allowed by ACL");
    EXPECT_EQ(verificar_acesso(listas(), "estado", "main", false), "Command estado not allowed by ACL");
}

TEST(Acesso, UnknownNamesAreRefusedEverywhere) {
    // Case or trailing-space variants of real names, plugin-style names and the empty name are
    // refused from every window.
    for (const char* nome : {"Estado", "estado ", "plugin:dialog|open", "notification", "", "abrir-cofre"}) {
        for (const char* rotulo : {"main", "doc-0123456789abcdef", "painel"}) {
            EXPECT_EQ(verificar_acesso(listas(), nome, rotulo, true),
                      "Command " + std::string(nome) + " not allowed by ACL");
        }
    }
}

TEST(Acesso, TheTwoListsNameEachCommandOnce) {
    const auto& capacidades = listas().capacidades();
    // Index 0 is the vault list and index 1 the panel list; insert().second is false on a repeated
    // name.
    ASSERT_EQ(capacidades.size(), 2u);
    std::set<std::string> cofre, painel;
    for (const auto& [capacidade, destino] : {std::pair{&capacidades[0], &cofre}, std::pair{&capacidades[1], &painel}}) {
        for (const std::string& comando : capacidade->comandos) {
            EXPECT_TRUE(destino->insert(comando).second) << comando << " twice in " << capacidade->identificador;
        }
    }
    EXPECT_EQ(capacidades[0].identificador, "capacidade-cofre");
    EXPECT_EQ(capacidades[0].janelas, (std::vector<std::string>{"main", "doc-*"}));
    EXPECT_EQ(capacidades[1].identificador, "capacidade-painel");
    EXPECT_EQ(capacidades[1].janelas, (std::vector<std::string>{"painel"}));

    std::set<std::string> ambas, todas_nomeadas(cofre);
    todas_nomeadas.insert(painel.begin(), painel.end());
    std::set_intersection(cofre.begin(), cofre.end(), painel.begin(), painel.end(), std::inserter(ambas, ambas.end()));
    EXPECT_EQ(ambas, TODAS);
    const auto nomes = nomes_dos_comandos();
    EXPECT_EQ(todas_nomeadas, std::set<std::string>(nomes.begin(), nomes.end()));
    EXPECT_EQ(cofre.size(), 51u);
    EXPECT_EQ(painel.size(), 9u);
}

TEST(Acesso, PermissionNames) {
    // Underscores become hyphens behind an "allow-" prefix: "abrir_com_codigo" gives
    // "allow-abrir-com-codigo".
    EXPECT_EQ(permissao_de("abrir_com_codigo"), "allow-abrir-com-codigo");
    EXPECT_EQ(permissao_de("eu"), "allow-eu");
}

TEST(Acesso, GlobMatchesTheWholeLabel) {
    struct Caso {
        const char* padrao;
        const char* texto;
        bool casa;
    } casos[] = {
        {"doc-*", "doc-", true},          {"doc-*", "doc-abc", true},     {"doc-*", "doc", false},
        {"doc-*", "Doc-abc", false},      {"doc-*", "xdoc-abc", false},   {"main", "main", true},
        {"main", "mai", false},           {"main", "mainx", false},       {"*", "", true},
        {"a*b*c", "aXbYbZc", true},       {"a*b*c", "aXbYbZ", false},     {"*-*", "doc-1", true},
        {"", "", true},                   {"", "x", false},
    };
    // '*' matches any run, empty included, and the match is anchored at both ends: "a*b*c" needs a
    // final 'c', so "aXbYbZ" fails; an empty pattern matches only empty text.
    for (const Caso& caso : casos) {
        EXPECT_EQ(casa_padrao(caso.padrao, caso.texto), caso.casa) << caso.padrao << " ~ " << caso.texto;
    }
}

}  // namespace
}  // namespace quintara
