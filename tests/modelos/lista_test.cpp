/*
 * Tests listar_modelos and achar_modelo. The list holds the package templates from the cache file
 * Modelos/Quintara/.modelos.json in their stored order, followed by the user's .md files in
 * Modelos/Meus modelos. User templates are sorted by bytes and take the id "meu:" plus the file
 * stem. A cache that cannot be read adds no templates rather than failing the listing. The
 * fixture's ids() reduces a listing to its ids for comparison.
 */
#include "cofre_de_teste.hpp"

#include "modelos/lista.hpp"
#include "modelos/modelos.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace quintara {
namespace {

class ListaDeModelos : public teste::ComCofre {
protected:
    std::filesystem::path meus() const { return cofre / "Modelos" / "Meus modelos"; }
    std::filesystem::path cache() const { return cofre / "Modelos" / "Quintara" / ".modelos.json"; }

    std::vector<std::string> ids() const {
        std::vector<std::string> ids;
        for (const Modelo& modelo : listar_modelos(cofre)) ids.push_back(modelo.id);
        return ids;
    }
};

TEST_F(ListaDeModelos, OnlyPlainMdFilesWithAVisibleStemAreUserTemplates) {
    teste::escrever_arquivo(meus() / "Nota.md", "# Nota\n");
    teste::escrever_arquivo(meus() / "Nota.MD", "x");
    teste::escrever_arquivo(meus() / "Nota.Md", "x");
    teste::escrever_arquivo(meus() / "Nota.txt", "x");
    teste::escrever_arquivo(meus() / ".oculto.md", "x");
    teste::escrever_arquivo(meus() / ".md", "vazio");
    teste::escrever_arquivo(meus() / "Binário.md", "\xFF\xFE");
    teste::escrever_arquivo(meus() / "Nota.md.salvando", "x");
    std::filesystem::create_directories(meus() / "Pasta.md");
    std::filesystem::create_symlink(meus() / "Nota.md", meus() / "Ligação.md");
    std::filesystem::create_symlink(meus() / "sumiu", meus() / "Quebrada.md");

    // Only the lowercase ".md" extension counts. Hidden stems, ".salvando" files, Binário.md, the
    // folder and the broken link are left out. ".md" is kept with an empty stem, so its id is
    // "meu:". The link is followed and gives Nota's text.
    EXPECT_EQ(listar_modelos(cofre), (std::vector<Modelo>{{"meu:", "", "Meus modelos", "", "vazio"},
                                                          {"meu:Ligação", "Ligação", "Meus modelos", "", "# Nota\n"},
                                                          {"meu:Nota", "Nota", "Meus modelos", "", "# Nota\n"}}));
}

// Only regular files are read: a link to a device that never ends would be read until memory ran out.
TEST_F(ListaDeModelos, OnlyRegularFilesAreRead) {
    teste::escrever_arquivo(meus() / "Nota.md", "n");
    // The device link and the FIFO are skipped without being opened, and the regular file is still
    // listed.
    std::filesystem::create_symlink("/dev/zero", meus() / "Zero.md");
    ASSERT_EQ(::mkfifo((meus() / "Fila.md").c_str(), 0600), 0);
    guardar_pacote(cofre, {"1", {{"p", "P", "", "", ""}}});
    EXPECT_EQ(ids(), (std::vector<std::string>{"p", "meu:Nota"}));
    std::filesystem::remove(cache());
    // The same rule covers the cache: a cache that is a link to a device gives no package
    // templates.
    std::filesystem::create_symlink("/dev/zero", cache());
    EXPECT_EQ(ids(), std::vector<std::string>{"meu:Nota"});
}

TEST_F(ListaDeModelos, ANameThatIsNotUtf8IsReadWithReplacementCharacters) {
    teste::escrever_arquivo(meus() / "Ata\xE9.md", "texto");
    EXPECT_EQ(ids(), std::vector<std::string>{"meu:Ata\uFFFD"});
}

TEST_F(ListaDeModelos, PackageInItsOwnOrderThenUserTemplatesByBytes) {
    for (const char* titulo : {"b", "B", "ab", "a", "é", "z", "ab "}) {
        teste::escrever_arquivo(meus() / (std::string(titulo) + ".md"), titulo);
    }
    guardar_pacote(cofre, {"1", {{"p-z", "Zeta", "", "", ""}, {"p-a", "Alfa", "", "", ""}}});
    // Package templates keep their stored order (p-z before p-a). User ones sort by raw bytes:
    // uppercase before lowercase, "ab" before "ab ", and the multibyte "é" after every ASCII name.
    EXPECT_EQ(ids(), (std::vector<std::string>{"p-z", "p-a", "meu:B", "meu:a", "meu:ab", "meu:ab ", "meu:b", "meu:z",
                                               "meu:é"}));
}

TEST_F(ListaDeModelos, AnUnreadableCacheGivesNoPackageTemplates) {
    teste::escrever_arquivo(meus() / "Meu.md", "m");
    const Pacote pacote{"1", {{"p", "P", "", "", ""}}};
    guardar_pacote(cofre, pacote);
    const std::string bom = teste::ler_arquivo(cache());
    // Rejected caches: trailing text, a second JSON value, bytes before the object, bad text in a
    // string, a duplicated key, a template missing fields, and an empty file. Each one drops the
    // whole package.
    const std::string casos[] = {
        bom + "x",
        bom + "\n{}",
        "\xEF\xBB\xBF" + bom,
        "{\"versao\": \"\xC3\", \"modelos\": []}",
        R"({"modelos": [{"id": "p", "titulo": "P", "id": "q"}]})",
        R"({"modelos": [{"id": "p"}]})",
        "",
    };
    for (const std::string& texto : casos) {
        teste::escrever_arquivo(cache(), texto);
        EXPECT_EQ(ids(), std::vector<std::string>{"meu:Meu"}) << texto;
    }
    // Whitespace around a valid cache is accepted.
    teste::escrever_arquivo(cache(), "\n\t " + bom + " \r\n");
    EXPECT_EQ(ids(), (std::vector<std::string>{"p", "meu:Meu"}));
    std::filesystem::remove(cache());
    // A missing cache is treated like an unreadable one.
    EXPECT_EQ(ids(), std::vector<std::string>{"meu:Meu"});
}

TEST_F(ListaDeModelos, MissingFoldersGiveAnEmptyList) {
    std::filesystem::remove_all(cofre / "Modelos");
    // With no Modelos folder at all the list is empty, not an error.
    EXPECT_TRUE(listar_modelos(cofre).empty());
}

TEST_F(ListaDeModelos, ALockedVaultListsItsTemplates) {
    // Listing reads no protected content, so it works while the vault is locked.
    proteger(false);
    teste::escrever_arquivo(meus() / "Meu.md", "m");
    guardar_pacote(cofre, {"1", {{"p", "P", "", "", ""}}});
    EXPECT_EQ(ids(), (std::vector<std::string>{"p", "meu:Meu"}));
}

TEST(AcharModelo, TheFirstWithThatIdByteForByte) {
    // Ids are compared byte for byte with no case folding or trimming. The first match wins even
    // when an id repeats, and a miss returns nullptr.
    const std::vector<Modelo> modelos = {{"a", "1", "", "", ""}, {"A", "2", "", "", ""}, {"a", "3", "", "", ""}};
    EXPECT_EQ(achar_modelo(modelos, "a")->titulo, "1");
    EXPECT_EQ(achar_modelo(modelos, "A")->titulo, "2");
    EXPECT_EQ(achar_modelo(modelos, "a "), nullptr);
    EXPECT_EQ(achar_modelo(modelos, ""), nullptr);
}

}  // namespace
}  // namespace quintara
