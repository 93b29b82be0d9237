#include "host/automacao.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace quintara {
namespace {

using Modo = ImpressaoDasPaginas::Modo;

// The automation switches of printing, set for one test and taken away after it.
class ImpressaoDeAutomacao : public ::testing::Test {
protected:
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
    setenv("COFRE_AUTOMACAO_IMPRESSAO", "", 1);
    EXPECT_EQ(impressao(true).modo, Modo::nenhuma);

    setenv("COFRE_AUTOMACAO_IMPRESSAO", "/tmp/impressao.pdf", 1);
    const ImpressaoDasPaginas em_arquivo = impressao(true);
    EXPECT_EQ(em_arquivo.modo, Modo::arquivo);
    EXPECT_EQ(em_arquivo.arquivo, "/tmp/impressao.pdf");

    for (const char* outro : {"", "0", "sim", "1 "}) {
        setenv("COFRE_AUTOMACAO_DIALOGO_DE_IMPRESSAO", outro, 1);
        EXPECT_EQ(impressao(true).modo, Modo::arquivo) << '"' << outro << '"';
    }
    setenv("COFRE_AUTOMACAO_DIALOGO_DE_IMPRESSAO", "1", 1);
    EXPECT_EQ(impressao(true).modo, Modo::dialogo) << "the dialog as a person gets it, the file left aside";
    unsetenv("COFRE_AUTOMACAO_IMPRESSAO");
    EXPECT_EQ(impressao(true).modo, Modo::dialogo);
}

}  // namespace
}  // namespace quintara
