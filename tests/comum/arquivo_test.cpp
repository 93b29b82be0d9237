#include "apoio.hpp"

#include "comum/arquivo.hpp"
#include "comum/erro.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

namespace quintara {
namespace {

TEST(GravarAtomico, CreatesAndReplacesWithoutLeavingTheTemporaryFile) {
    teste::PastaTemporaria pasta;
    const auto alvo = pasta.caminho() / "doc.md";
    gravar_atomico(alvo, "primeiro");
    EXPECT_EQ(teste::ler_arquivo(alvo), "primeiro");
    gravar_atomico(alvo, std::string("segundo\0com zero", 16));
    EXPECT_EQ(teste::ler_arquivo(alvo), std::string("segundo\0com zero", 16));
    gravar_atomico(alvo, "");
    EXPECT_EQ(teste::ler_arquivo(alvo), "");
    EXPECT_FALSE(std::filesystem::exists(caminho_temporario(alvo)));
    EXPECT_EQ(caminho_temporario(alvo).filename(), "doc.md.salvando");
}

TEST(GravarAtomico, ReusesALeftoverTemporaryFile) {
    teste::PastaTemporaria pasta;
    const auto alvo = pasta.caminho() / "doc.md";
    teste::escrever_arquivo(caminho_temporario(alvo), "sobra de uma falha antiga, mais longa");
    gravar_atomico(alvo, "novo");
    EXPECT_EQ(teste::ler_arquivo(alvo), "novo");
    EXPECT_FALSE(std::filesystem::exists(caminho_temporario(alvo)));
}

TEST(GravarAtomico, FailureKeepsTheOldContentAndReportsTheSystemText) {
    teste::PastaTemporaria pasta;
    const auto alvo = pasta.caminho() / "sub" / "doc.md";
    EXPECT_THROW(gravar_atomico(alvo, "x"), Erro);  // no such folder

    std::filesystem::create_directory(pasta.caminho() / "sub");
    gravar_atomico(alvo, "antigo");
    if (::geteuid() != 0) {  // root ignores folder permissions
        std::filesystem::permissions(pasta.caminho() / "sub", std::filesystem::perms::owner_read |
                                                                  std::filesystem::perms::owner_exec);
        EXPECT_THROW(gravar_atomico(alvo, "novo"), Erro);
        std::filesystem::permissions(pasta.caminho() / "sub", std::filesystem::perms::owner_all);
    }
    // The target's name held by a folder: the rename fails and the folder is untouched.
    const auto ocupado = pasta.caminho() / "ocupado";
    std::filesystem::create_directories(ocupado / "dentro");
    try {
        gravar_atomico(ocupado, "x");
        FAIL() << "expected a failure";
    } catch (const Erro& erro) {
        EXPECT_NE(std::string(erro.what()).find("ocupado"), std::string::npos) << erro.what();
    }
    EXPECT_TRUE(std::filesystem::is_directory(ocupado / "dentro"));
    EXPECT_EQ(teste::ler_arquivo(alvo), "antigo");
}

}  // namespace
}  // namespace quintara
