/*
 * Tests mover_para_lixeira, which hands a vault item to the desktop trash. When the trash refuses,
 * the item is moved under the vault's ".lixeira", inside a folder named after the moment, with its
 * vault-relative path and bytes kept. When both routes fail, it throws Erro and leaves the item
 * where it was. The fixture's fake trash records what it took in movidos and refuses when recusar
 * is set, so each test picks its route by setting that flag before the call.
 */
#include "apoio.hpp"

#include "comum/erro.hpp"
#include "pagina/lixeira.hpp"

#include <gtest/gtest.h>

namespace quintara {
namespace {

class LixeiraTest : public teste::ComAmbiente {
protected:
    std::filesystem::path cofre = raiz.caminho() / "Cofre";
    std::filesystem::path doc = cofre / "Pacientes" / "Ana Souza (2024-05)" / "2024-05-02 Anamnese.md";
};

TEST_F(LixeiraTest, TheDesktopTrashTakesTheItem) {
    teste::escrever_arquivo(doc, "texto");
    mover_para_lixeira(cofre, doc);
    EXPECT_EQ(lixeira_falsa.movidos, std::vector<std::filesystem::path>{doc});
    // The desktop route never creates the vault's bin folder.
    EXPECT_FALSE(std::filesystem::exists(cofre / ".lixeira"));
}

TEST_F(LixeiraTest, RefusedItemsGoToTheVaultsOwnBinAsTheyAre) {
    lixeira_falsa.recusar = true;
    // These bytes must come back unchanged, which shows the fallback copies the file as it is.
    const std::string cifrado = std::string("QNCOFRE1") + std::string(40, '\x07');
    teste::escrever_arquivo(doc, cifrado);
    teste::escrever_arquivo(cofre / "Pacientes" / "Bia" / "Sessões" / "2024-05-01" / "Evolução.md", "nota");
    mover_para_lixeira(cofre, doc);
    // A whole folder with nested files takes the same route as a single document.
    mover_para_lixeira(cofre, cofre / "Pacientes" / "Bia");

    std::vector<std::filesystem::path> carimbos;
    for (const auto& entrada : std::filesystem::directory_iterator(cofre / ".lixeira")) carimbos.push_back(entrada.path());
    ASSERT_FALSE(carimbos.empty());
    for (const auto& carimbo : carimbos) {
        EXPECT_EQ(carimbo.filename().string().size(), 19u) << carimbo;  // %Y-%m-%d_%H-%M-%S
    }
    // The two moves may fall into one timestamp folder or into two, so each relative path is
    // looked up in every folder found; an empty path comes back when none holds it.
    auto achar = [&](const std::string& relativo) -> std::filesystem::path {
        for (const auto& carimbo : carimbos) {
            if (std::filesystem::exists(carimbo / relativo)) return carimbo / relativo;
        }
        return {};
    };
    EXPECT_EQ(teste::ler_arquivo(achar("Pacientes/Ana Souza (2024-05)/2024-05-02 Anamnese.md")), cifrado);
    EXPECT_EQ(teste::ler_arquivo(achar("Pacientes/Bia/Sessões/2024-05-01/Evolução.md")), "nota");
    EXPECT_FALSE(std::filesystem::exists(doc));
    EXPECT_FALSE(std::filesystem::exists(cofre / "Pacientes" / "Bia"));
}

TEST_F(LixeiraTest, WhenEverythingFailsTheItemStays) {
    lixeira_falsa.recusar = true;
    teste::escrever_arquivo(doc, "texto");
    // A regular file where the bin folder should be keeps the fallback from creating it, so both
    // routes fail.
    teste::escrever_arquivo(cofre / ".lixeira", "um arquivo no lugar da pasta");
    EXPECT_THROW(mover_para_lixeira(cofre, doc), Erro);
    EXPECT_EQ(teste::ler_arquivo(doc), "texto");
    // With the blocker gone, the second call fails for another reason: the item does not exist.
    std::filesystem::remove(cofre / ".lixeira");
    EXPECT_THROW(mover_para_lixeira(cofre, cofre / "Pacientes" / "nao-existe.md"), Erro);
}

}  // namespace
}  // namespace quintara
