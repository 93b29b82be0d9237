/*
 * Tests copiar_modelo and novo_modelo, which create user templates in Modelos/Meus modelos and
 * answer the new file's vault-relative path. The fixture stores a package of three templates. Its
 * copiar and novo helpers turn an error into "erro: " plus its text, so paths and errors compare
 * as plain strings. A name comes from the title with forbidden characters removed and cut to fit.
 * It is numbered " 2", " 3" and so on until no entry of that name exists, so an existing file is
 * never replaced, even under concurrent calls.
 */
#include "cofre_de_teste.hpp"

#include "cofre/config.hpp"
#include "modelos/meus_modelos.hpp"
#include "modelos/modelos.hpp"

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace quintara {
namespace {

const std::string TITULO_LONGO(76, 'x');  // 76 characters: " (meu)" loses its last two

class MeusModelos : public teste::ComCofre {
protected:
    MeusModelos() {
        guardar_pacote(cofre, {"1",
                               {{"dec", "Declaração", "", "", "Declaro {{paciente.nome}}."},
                                {"longo", TITULO_LONGO, "", "", "longo"},
                                {"vazio", "", "", "", ""}}});
    }

    std::filesystem::path meus() const { return cofre / "Modelos" / "Meus modelos"; }

    std::string copiar(const std::string& id) {
        const auto r = teste::chamar("copiar_modelo", {{"id", id}});
        return r.ok() ? r.valor->get<std::string>() : "erro: " + r.erro;
    }
    std::string novo(const std::string& titulo, const Json& texto) {
        const auto r = teste::chamar("novo_modelo", {{"titulo", titulo}, {"texto", texto}});
        return r.ok() ? r.valor->get<std::string>() : "erro: " + r.erro;
    }
    std::string ler(const std::string& relativo) const { return teste::ler_arquivo(cofre / relativo); }

    // The error_code overload makes a missing folder give an empty set instead of throwing.
    std::set<std::string> nomes() const {
        std::set<std::string> nomes;
        std::error_code erro;
        for (const auto& e : std::filesystem::directory_iterator(meus(), erro))
            nomes.insert(e.path().filename().string());
        return nomes;
    }
};

TEST_F(MeusModelos, CopiesAreNumberedAndNeverReplaceAFile) {
    // The first copy takes "title (meu)"; later ones add a number starting at 2.
    EXPECT_EQ(copiar("dec"), "Modelos/Meus modelos/Declaração (meu).md");
    EXPECT_EQ(copiar("dec"), "Modelos/Meus modelos/Declaração (meu) 2.md");
    std::filesystem::create_directories(meus() / "Declaração (meu) 3.md");  // a folder takes the name too
    // Number 3 is skipped because a folder already holds that name.
    EXPECT_EQ(copiar("dec"), "Modelos/Meus modelos/Declaração (meu) 4.md");
    EXPECT_EQ(ler("Modelos/Meus modelos/Declaração (meu) 4.md"), "Declaro {{paciente.nome}}.");
    // A user template is copied too, from its own text.
    teste::escrever_arquivo(meus() / "Atestado.md", "atesto");
    EXPECT_EQ(copiar("meu:Atestado"), "Modelos/Meus modelos/Atestado (meu).md");
    EXPECT_EQ(ler("Modelos/Meus modelos/Atestado (meu).md"), "atesto");
    // The suffix counts toward the 80 characters of a name.
    EXPECT_EQ(copiar("longo"), "Modelos/Meus modelos/" + TITULO_LONGO + " (me.md");
    // An empty title gives "(meu)" with no leading space.
    EXPECT_EQ(copiar("vazio"), "Modelos/Meus modelos/(meu).md");
    EXPECT_EQ(ler("Modelos/Meus modelos/(meu).md"), "");
}

// Eighty characters of four bytes each are more than a file name holds: the package still stores
// them, and their copies get names cut to fit with ".md", a number and the temporary ".salvando"
// of the editor's saves.
TEST_F(MeusModelos, ATitleOfFourByteCharactersStillMakesFiles) {
    std::string emojis;
    // 80 characters of 4 bytes each make 320 bytes. Names are cut to 240 bytes, which is 60 whole
    // characters.
    for (int i = 0; i < 80; ++i) emojis += "\xF0\x9F\x98\x80";
    guardar_pacote(cofre, {"2", {{"emoji", emojis, "", "", "sorriso"}}});
    // The stored package file's name is cut the same way.
    EXPECT_EQ(teste::ler_arquivo(cofre / "Modelos" / "Quintara" / (emojis.substr(0, 240) + ".md")), "sorriso");
    EXPECT_EQ(copiar("emoji"), "Modelos/Meus modelos/" + emojis.substr(0, 240) + ".md");
    // 240 bytes, plus " 2", ".md" and ".salvando", comes to 254 bytes.
    EXPECT_EQ(copiar("emoji"), "Modelos/Meus modelos/" + emojis.substr(0, 240) + " 2.md");
    EXPECT_EQ(ler("Modelos/Meus modelos/" + emojis.substr(0, 240) + " 2.md"), "sorriso");
    const auto r = teste::chamar("modelos", Json::object());
    ASSERT_TRUE(r.ok()) << r.erro;
    // The second package replaced the first, so the listing holds the emoji template plus its two
    // copies.
    EXPECT_EQ(r.valor->size(), 3u);
}

TEST_F(MeusModelos, AnUnknownIdCreatesNothing) {
    // The folder is removed so the test can show that an unknown id does not even create it.
    std::filesystem::remove_all(meus());
    EXPECT_EQ(copiar("nenhum"), "erro: Modelo não encontrado.");
    EXPECT_EQ(copiar("Dec"), "erro: Modelo não encontrado.");
    EXPECT_FALSE(std::filesystem::exists(meus()));
}

TEST_F(MeusModelos, TwoCopiesAtOnceGetTwoFiles) {
    // Ten rounds of two simultaneous copies. Each pair must get different names with full
    // contents, giving 20 files in the end.
    for (int rodada = 0; rodada < 10; ++rodada) {
        std::string a, b;
        std::thread primeira([&] { a = copiar("dec"); });
        std::thread segunda([&] { b = copiar("dec"); });
        primeira.join();
        segunda.join();
        ASSERT_NE(a, b) << "rodada " << rodada;
        ASSERT_EQ(ler(a), "Declaro {{paciente.nome}}.");
        ASSERT_EQ(ler(b), "Declaro {{paciente.nome}}.");
    }
    EXPECT_EQ(nomes().size(), 20u);
}

TEST_F(MeusModelos, TheStarterTextByteForByte) {
    std::string linha9;
    // Thirty escaped underscores make the signature line, which ends in two spaces as a Markdown
    // hard line break.
    for (int i = 0; i < 30; ++i) linha9 += "\\_";
    const std::string inicial =
        "# {{titulo}}\n\n"
        "Escreva aqui o seu modelo. Onde um dado do paciente ou seu deve entrar sozinho, use um "
        "campo entre chaves duplas, por exemplo:\n\n"
        "Declaro, para os devidos fins, que {{paciente.nome}} compareceu em {{hoje}}.\n\n"
        "{{clinica.cidade_data}}\n\n" +
        linha9 + "  \n{{profissional.nome}}  \n{{profissional.registro}}\n";
    EXPECT_EQ(TEXTO_INICIAL_DO_MODELO, inicial);
    // Pins the exact byte length of the starter text.
    EXPECT_EQ(TEXTO_INICIAL_DO_MODELO.size(), 358u);

    // Only the title's marker is replaced, by the title as typed and trimmed.
    EXPECT_EQ(novo("  Relatório/Parecer \u00a0", nullptr), "Modelos/Meus modelos/Relatório Parecer.md");
    std::string esperado = inicial;
    // The first 12 characters are exactly "# {{titulo}}", the only marker replaced.
    esperado.replace(0, 12, "# Relatório/Parecer");
    EXPECT_EQ(ler("Modelos/Meus modelos/Relatório Parecer.md"), esperado);
}

TEST_F(MeusModelos, AGivenTextIsWrittenAsItIsEvenEmpty) {
    // The colon is dropped from the file name. A given text keeps its {{titulo}} untouched.
    EXPECT_EQ(novo("Declaração: comparecimento", "# {{titulo}} fica\n"),
              "Modelos/Meus modelos/Declaração comparecimento.md");
    EXPECT_EQ(ler("Modelos/Meus modelos/Declaração comparecimento.md"), "# {{titulo}} fica\n");
    // An empty string counts as a given text and is written empty. The repeated title is numbered
    // 2.
    EXPECT_EQ(novo("Declaração: comparecimento", ""), "Modelos/Meus modelos/Declaração comparecimento 2.md");
    EXPECT_EQ(ler("Modelos/Meus modelos/Declaração comparecimento 2.md"), "");
    // A missing text is the starter's null.
    const auto r = teste::chamar("novo_modelo", {{"titulo", "Sem texto"}});
    ASSERT_TRUE(r.ok()) << r.erro;
    EXPECT_EQ(ler("Modelos/Meus modelos/Sem texto.md").substr(0, 12), "# Sem texto\n");
}

TEST_F(MeusModelos, ABlankTitleCreatesNothing) {
    std::filesystem::remove_all(meus());
    // Unicode spaces count as blank too, and a blank title fails before the folder is created.
    for (const char* titulo : {"", "   ", "\t\n", "\u2003\u00a0"}) {
        EXPECT_EQ(novo(titulo, nullptr), "erro: Digite o nome do modelo.") << titulo;
        EXPECT_EQ(novo(titulo, "texto"), "erro: Digite o nome do modelo.") << titulo;
    }
    EXPECT_FALSE(std::filesystem::exists(meus()));
    // A title of only forbidden characters is not blank: its file is "Sem nome".
    EXPECT_EQ(novo("???", ""), "Modelos/Meus modelos/Sem nome.md");
}

TEST_F(MeusModelos, ALockedVaultStillTakesPlainTemplates) {
    proteger(false);
    EXPECT_EQ(novo("Recibo", "recebi {{valor_recibo}}"), "Modelos/Meus modelos/Recibo.md");
    EXPECT_EQ(ler("Modelos/Meus modelos/Recibo.md"), "recebi {{valor_recibo}}");
    EXPECT_EQ(copiar("meu:Recibo"), "Modelos/Meus modelos/Recibo (meu).md");
    EXPECT_EQ(ler("Modelos/Meus modelos/Recibo (meu).md"), "recebi {{valor_recibo}}");
}

TEST_F(MeusModelos, BothWantAVaultFolderFirst) {
    alterar_config([](Config& config) { config.pasta_cofre.reset(); });
    // The vault folder is checked before the title, so even a blank title gets this error.
    EXPECT_EQ(novo("   ", nullptr), "erro: Escolha a pasta do cofre primeiro.");
    EXPECT_EQ(copiar("dec"), "erro: Escolha a pasta do cofre primeiro.");
}

TEST_F(MeusModelos, AFolderInTheWayEndsWithTheSystemsText) {
    std::filesystem::remove_all(meus());
    // A regular file at the folder's path makes creation fail. The system's error text names the
    // folder.
    teste::escrever_arquivo(meus(), "um arquivo");
    const std::string erro = novo("Recibo", "x");
    EXPECT_TRUE(erro.starts_with("erro: ")) << erro;
    EXPECT_NE(erro.find("Meus modelos"), std::string::npos) << erro;
}

}  // namespace
}  // namespace quintara
