/*
 * Tests how a template package is stored in a vault and read back. guardar_pacote writes a JSON
 * cache (.modelos.json) and one Markdown file per template title into Modelos/Quintara, and
 * listar_modelos and the "modelos" command read that folder. The fixture's cofre comes from
 * teste::ComCofre, and the helpers here only build paths and list the folder. The cases cover
 * naming files from titles, replacing files whole, a write cut short, two stores running at once,
 * and the error texts when a folder or file cannot be written.
 */
#include "cofre_de_teste.hpp"

#include "cofre/config.hpp"
#include "comum/arquivo.hpp"
#include "comum/erro.hpp"
#include "modelos/lista.hpp"
#include "modelos/modelos.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <set>
#include <thread>

namespace quintara {
namespace {

class PacoteDeModelos : public teste::ComCofre {
protected:
    // Every file these tests check, the cache included, sits directly in this folder.
    std::filesystem::path pasta() const { return cofre / "Modelos" / "Quintara"; }
    std::filesystem::path cache() const { return pasta() / ".modelos.json"; }

    // Holds bare filenames, not paths, so comparisons stay independent of the vault location.
    // directory_iterator throws when the folder is missing, so this is only called after a store.
    std::set<std::string> nomes() const {
        std::set<std::string> nomes;
        for (const auto& e : std::filesystem::directory_iterator(pasta())) nomes.insert(e.path().filename().string());
        return nomes;
    }
};

TEST_F(PacoteDeModelos, StoresTheCacheAndOneFilePerTitle) {
    std::filesystem::remove_all(cofre / "Modelos");
    // The titles exercise naming. "Recibo?" and "Recibo" both land on Recibo.md, an empty title
    // becomes "Sem nome.md", and "a/b: c" becomes "a b c.md". The empty texto still produces an
    // empty file.
    const Pacote pacote{"3",
                        {{"a", "Atestado", "", "", "texto A"},
                         {"b", "Recibo?", "", "", "primeiro"},
                         {"c", "Recibo", "", "", "segundo"},
                         {"d", "", "", "", "sem título"},
                         {"e", "a/b: c", "", "", ""}}};
    guardar_pacote(cofre, pacote);
    EXPECT_EQ(teste::ler_arquivo(cache()), escrever_pacote(pacote));
    // Five templates give five entries, because the cache is added and the two Recibo titles share
    // one file.
    EXPECT_EQ(nomes(), (std::set<std::string>{".modelos.json", "Atestado.md", "Recibo.md", "Sem nome.md", "a b c.md"}));
    EXPECT_EQ(teste::ler_arquivo(pasta() / "Recibo.md"), "segundo");  // the later of two titles with one name
    EXPECT_EQ(teste::ler_arquivo(pasta() / "Sem nome.md"), "sem título");
    EXPECT_EQ(teste::ler_arquivo(pasta() / "a b c.md"), "");

    // A newer package replaces the cache and rewrites its files; files of dropped templates stay.
    guardar_pacote(cofre, {"4", {{"a", "Atestado", "", "", "novo A"}}});
    EXPECT_EQ(teste::ler_arquivo(cache()), escrever_pacote({"4", {{"a", "Atestado", "", "", "novo A"}}}));
    EXPECT_EQ(teste::ler_arquivo(pasta() / "Atestado.md"), "novo A");
    EXPECT_EQ(teste::ler_arquivo(pasta() / "Recibo.md"), "segundo");
    // An empty package still writes a full cache with an empty versao and an empty list. No
    // template file is deleted, so the folder keeps its five entries.
    guardar_pacote(cofre, {});
    EXPECT_EQ(teste::ler_arquivo(cache()), "{\n  \"versao\": \"\",\n  \"modelos\": []\n}");
    EXPECT_EQ(nomes().size(), 5u);
}

TEST_F(PacoteDeModelos, FilesAreReplacedWholeNeverRewrittenInPlace) {
    const Pacote antigo{"1", {{"a", "Atestado", "", "", "antigo"}}};
    guardar_pacote(cofre, antigo);
    // A second name for the old files: an in-place rewrite would change what it holds.
    std::filesystem::create_hard_link(cache(), pasta() / "cache-antigo");
    std::filesystem::create_hard_link(pasta() / "Atestado.md", pasta() / "atestado-antigo");
    guardar_pacote(cofre, {"2", {{"a", "Atestado", "", "", "novo"}}});
    // A hard link keeps pointing at the old file. It still reads the old bytes only if the new
    // content went to a fresh file that took over the name.
    EXPECT_EQ(teste::ler_arquivo(pasta() / "cache-antigo"), escrever_pacote(antigo));
    EXPECT_EQ(teste::ler_arquivo(pasta() / "atestado-antigo"), "antigo");
    EXPECT_EQ(teste::ler_arquivo(pasta() / "Atestado.md"), "novo");
}

TEST_F(PacoteDeModelos, AWriteCutShortLeavesThePreviousPackageInUse) {
    guardar_pacote(cofre, {"1", {{"a", "Atestado", "", "", "antigo"}}});
    // What a crash in the middle of the next write leaves: half a temporary beside the whole file.
    const std::string inteiro = escrever_pacote({"2", {{"a", "Atestado", "", "", "novo"}}});
    // Places a half-written temporary at the exact path caminho_temporario gives for the cache,
    // next to an intact cache.
    teste::escrever_arquivo(caminho_temporario(cache()), inteiro.substr(0, inteiro.size() / 2));
    // Readers ignore the temporary and still see the whole previous package.
    EXPECT_EQ(listar_modelos(cofre), (std::vector<Modelo>{{"a", "Atestado", "", "", "antigo"}}));
    guardar_pacote(cofre, {"2", {{"a", "Atestado", "", "", "novo"}}});
    EXPECT_EQ(teste::ler_arquivo(cache()), inteiro);
    // After a completed store the temporary no longer exists, because it has become the cache.
    EXPECT_FALSE(std::filesystem::exists(caminho_temporario(cache())));
}

// Both packages use the same six titles with different texts. After each round the cache must
// equal one package, and every template file must hold that same package's text, so cache and
// files never come from different stores.
TEST_F(PacoteDeModelos, OverlappingStoresNeverMixTwoPackages) {
    auto pacote = [](const std::string& versao) {
        Pacote p{versao, {}};
        for (int i = 0; i < 6; ++i) {
            const std::string n = std::to_string(i);
            p.modelos.push_back({n, "Modelo " + n, "", "", "texto " + n + " da versão " + versao});
        }
        return p;
    };
    const Pacote um = pacote("um"), dois = pacote("dois");
    for (int rodada = 0; rodada < 20; ++rodada) {
        std::thread a([&] { guardar_pacote(cofre, um); });
        std::thread b([&] { guardar_pacote(cofre, dois); });
        a.join();
        b.join();
        const auto guardado = ler_pacote_do_texto(teste::ler_arquivo(cache()));
        ASSERT_TRUE(guardado == um || guardado == dois) << "rodada " << rodada;
        // guardado is known to hold a value here, since comparing an empty optional with um or
        // dois is false and the assert would already have stopped the test.
        for (const Modelo& modelo : guardado->modelos) {
            ASSERT_EQ(teste::ler_arquivo(pasta() / (modelo.titulo + ".md")), modelo.texto) << "rodada " << rodada;
        }
    }
}

TEST_F(PacoteDeModelos, AFolderThatCannotBeMadeEndsWithTheSystemsText) {
    std::filesystem::remove_all(cofre / "Modelos");
    // A regular file at the folder's path makes creating the folder fail with ENOTDIR, and the
    // thrown text must include the system's message for that code.
    teste::escrever_arquivo(cofre / "Modelos", "um arquivo no lugar da pasta");
    const std::string erro = teste::erro_de([&] { guardar_pacote(cofre, {}); });
    EXPECT_NE(erro.find(texto_do_sistema(ENOTDIR)), std::string::npos) << erro;
}

TEST_F(PacoteDeModelos, TheFirstFailedWriteStopsTheRest) {
    // A directory at B.md makes the second write fail. A.md was already written, and C.md is never
    // attempted.
    std::filesystem::create_directories(pasta() / "B.md");  // a folder where a template's file goes
    const std::string erro = teste::erro_de([&] {
        guardar_pacote(cofre, {"1", {{"a", "A", "", "", "a"}, {"b", "B", "", "", "b"}, {"c", "C", "", "", "c"}}});
    });
    EXPECT_NE(erro.find("B.md"), std::string::npos) << erro;
    EXPECT_EQ(teste::ler_arquivo(pasta() / "A.md"), "a");
    EXPECT_FALSE(std::filesystem::exists(pasta() / "C.md"));
}

// The command answers the package's templates first, then each .md under "Meus modelos". Those get
// id "meu:" plus the file stem, title set to the stem and base set to the folder name. Listing
// leaves the cache byte for byte as it was.
TEST_F(PacoteDeModelos, WithoutASessionTheCommandAnswersTheListOnDisk) {
    guardar_pacote(cofre, {"1", {{"p", "Pacote", "Base", "Nota", "texto"}}});
    teste::escrever_arquivo(cofre / "Modelos" / "Meus modelos" / "Meu.md", "meu");
    const std::string antes = teste::ler_arquivo(cache());
    const auto r = teste::chamar("modelos", Json::object());
    ASSERT_TRUE(r.ok()) << r.erro;
    EXPECT_EQ(r.valor->dump(), R"([{"id":"p","titulo":"Pacote","base":"Base","nota":"Nota","texto":"texto"},)"
                               R"({"id":"meu:Meu","titulo":"Meu","base":"Meus modelos","nota":"","texto":"meu"}])");
    EXPECT_EQ(teste::ler_arquivo(cache()), antes);
}

TEST_F(PacoteDeModelos, TheCommandWantsAVaultFolder) {
    // With no vault folder in the config, the command answers only this sentence.
    alterar_config([](Config& config) { config.pasta_cofre.reset(); });
    EXPECT_EQ(teste::chamar("modelos", Json::object()).erro, "Escolha a pasta do cofre primeiro.");
}

}  // namespace
}  // namespace quintara
