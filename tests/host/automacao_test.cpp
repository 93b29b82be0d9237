/*
 * Tests how the automation switches in the environment choose the printing mode and how second
 * counts are read. The fixture's impressao passes the same automation flag both to
 * respostas_de_automacao and to impressao_das_paginas. Without the flag the dialog always wins;
 * with it, the file and dialog switches decide. The locale test puts the process under pt_BR and
 * restores it, so the reading of seconds cannot depend on the locale's decimal separator.
 */
#include "host/automacao.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <locale>
#include <optional>
#include <string>

namespace quintara {
namespace {

using Modo = ImpressaoDasPaginas::Modo;

// The automation switches of printing, set for one test and taken away after it.
class ImpressaoDeAutomacao : public ::testing::Test {
protected:
    // Runs after every test, including a failed one, so a switch set by one test never reaches the
    // next.
    ~ImpressaoDeAutomacao() override {
        unsetenv("COFRE_AUTOMACAO_IMPRESSAO");
        unsetenv("COFRE_AUTOMACAO_DIALOGO_DE_IMPRESSAO");
    }
    static ImpressaoDasPaginas impressao(bool automacao) {
        return impressao_das_paginas(automacao, respostas_de_automacao(automacao));
    }
};

TEST_F(ImpressaoDeAutomacao, APersonAlwaysGetsThePrintDialog) {
    EXPECT_EQ(impressao(false).modo, Modo::dialogo);
    setenv("COFRE_AUTOMACAO_IMPRESSAO", "/tmp/impressao.pdf", 1);
    EXPECT_EQ(impressao(false).modo, Modo::dialogo) << "the switches are read under automation only";
    setenv("COFRE_AUTOMACAO_DIALOGO_DE_IMPRESSAO", "0", 1);
    EXPECT_EQ(impressao(false).modo, Modo::dialogo);
}

TEST_F(ImpressaoDeAutomacao, AnAutomatedRunPrintsNowhereUnlessASwitchSaysWhere) {
    EXPECT_EQ(impressao(true).modo, Modo::nenhuma);
    // An empty file name counts as no switch, so the mode stays nenhuma.
    setenv("COFRE_AUTOMACAO_IMPRESSAO", "", 1);
    EXPECT_EQ(impressao(true).modo, Modo::nenhuma);

    setenv("COFRE_AUTOMACAO_IMPRESSAO", "/tmp/impressao.pdf", 1);
    const ImpressaoDasPaginas em_arquivo = impressao(true);
    EXPECT_EQ(em_arquivo.modo, Modo::arquivo);
    EXPECT_EQ(em_arquivo.arquivo, "/tmp/impressao.pdf");

    // Only the exact text 1 turns the dialog on. Empty, 0, a word, or 1 with a trailing space all
    // leave the file mode.
    for (const char* outro : {"", "0", "sim", "1 "}) {
        setenv("COFRE_AUTOMACAO_DIALOGO_DE_IMPRESSAO", outro, 1);
        EXPECT_EQ(impressao(true).modo, Modo::arquivo) << '"' << outro << '"';
    }
    setenv("COFRE_AUTOMACAO_DIALOGO_DE_IMPRESSAO", "1", 1);
    EXPECT_EQ(impressao(true).modo, Modo::dialogo) << "the dialog as a person gets it, the file left aside";
    // With the file variable gone, the dialog switch alone still gives the dialog.
    unsetenv("COFRE_AUTOMACAO_IMPRESSAO");
    EXPECT_EQ(impressao(true).modo, Modo::dialogo);
}

// GTK has set the user's locale before the settings are read; in Brazil its decimal separator is a
// comma, and the tests give fractions of a second with a point.
TEST(TemposDeAutomacao, AreReadWithAPointUnderTheBrazilianLocale) {
    using std::chrono::milliseconds;
    using Campo = std::optional<milliseconds> RespostasDeAutomacao::*;
    const struct {
        const char* variavel;
        Campo campo;
    } tempos[] = {
        {"COFRE_AUTOMACAO_AVISOS_S", &RespostasDeAutomacao::intervalo_avisos},
        {"COFRE_AUTOMACAO_SALVAR_AO_FECHAR_S", &RespostasDeAutomacao::prazo_do_salvar_ao_fechar},
        {"COFRE_AUTOMACAO_REPASSE_S", &RespostasDeAutomacao::prazo_do_repasse},
    };
    // setlocale returns storage that the next call may overwrite, so the name is copied before the
    // locale changes.
    const std::string anterior = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "pt_BR.UTF-8"), nullptr) << "scripts/bootstrap generates pt_BR.UTF-8";
    // Both the C and the C++ global locales are set, covering a reader of either kind;
    // locale::global returns the previous one so it can be restored.
    const std::locale global = std::locale::global(std::locale("pt_BR.UTF-8"));
    for (const auto& tempo : tempos) {
        setenv(tempo.variavel, "1.5", 1);
        EXPECT_EQ(respostas_de_automacao(true).*tempo.campo, milliseconds(1500)) << tempo.variavel;
        setenv(tempo.variavel, "1,5", 1);
        // The comma is refused even though it is this locale's own separator.
        EXPECT_EQ(respostas_de_automacao(true).*tempo.campo, std::nullopt) << tempo.variavel;
        unsetenv(tempo.variavel);
    }
    // A failed EXPECT above does not skip this restore. A failed ASSERT returns before any locale
    // was changed.
    std::locale::global(global);
    std::setlocale(LC_ALL, anterior.c_str());
}

}  // namespace
}  // namespace quintara
