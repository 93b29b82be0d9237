/*
 * Tests how the earlier text of a document is kept in a history folder of its own: where that
 * folder lies, how each version is named, when the newest entry's age allows a new one, how a
 * taken name gets a number, sealing in a protected vault, and failures. Each test uses the
 * ComCofre fixture and the history path it derives for DOC. Most tests call guardar_versao with
 * the fixed moment AGORA and set entry times relative to it through deslocado. The last two tests
 * go through the save command on the real clock instead.
 */
#include "cofre_de_teste.hpp"

#include "cofre/arquivos.hpp"
#include "comum/arquivo.hpp"
#include "comum/erro.hpp"
#include "cripto/arquivo_cifrado.hpp"
#include "pagina/historico.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>

namespace quintara {
namespace {

// Nanoseconds in one second, used to build the offsets below.
constexpr std::int64_t NANO = 1'000'000'000;
const std::string DOC = "Pacientes/Ana Souza (2024-05)/2024-05-02 Anamnese.md";

// A fixed moment; names are checked against the system's `date` for it.
const timespec AGORA{1714671000, 250'000'000};  // 2024-05-02T17:30:00.25Z

// Adds the offset to AGORA as one 64-bit nanosecond count, then splits it back into seconds and
// nanoseconds. For example, an offset of -600 * NANO + 1 keeps AGORA's 250'000'000 ns minus 600 s,
// plus 1 ns, which gives 250'000'001 ns. Every offset used here leaves the total positive, so the
// remainder is never negative.
timespec deslocado(std::int64_t nanos) {
    const std::int64_t total = static_cast<std::int64_t>(AGORA.tv_sec) * NANO + AGORA.tv_nsec + nanos;
    return timespec{static_cast<time_t>(total / NANO), static_cast<long>(total % NANO)};
}

// Only whole seconds reach the name, so two moments within the same second get the same name.
std::string nome_da_versao(const timespec& momento) {
    return teste::data_do_sistema("-d @" + std::to_string(momento.tv_sec) + " +%Y-%m-%d_%H-%M-%S") + ".md";
}

// The error_code overload leaves an absent folder as an empty set instead of throwing; the failure
// and save tests rely on that.
std::set<std::string> entradas(const std::filesystem::path& pasta) {
    std::set<std::string> nomes;
    std::error_code erro;
    for (const auto& e : std::filesystem::directory_iterator(pasta, erro)) nomes.insert(e.path().filename().string());
    return nomes;
}

class GuardarVersao : public teste::ComCofre {
protected:
    // Derived from the base fixture's cofre, which is initialised first.
    std::filesystem::path historico = caminho_do_historico(cofre, DOC);
};

// The history folder mirrors the document's path under .historico, with the document's own file
// name as the last folder.
TEST_F(GuardarVersao, FirstVersionCreatesTheFolderAndIsNamedAfterTheMoment) {
    guardar_versao(cofre, DOC, "texto anterior\n", AGORA);
    const std::string nome = nome_da_versao(AGORA);
    EXPECT_EQ(entradas(historico), std::set<std::string>{nome});
    EXPECT_EQ(teste::ler_arquivo(historico / nome), "texto anterior\n");
    EXPECT_EQ(historico, cofre / ".historico" / "Pacientes" / "Ana Souza (2024-05)" / "2024-05-02 Anamnese.md");
}

// The newest entry's age decides, in whole seconds truncated toward zero; the future counts as
// recent.
TEST_F(GuardarVersao, AgeOfTheNewestEntryDecides) {
    struct Caso {
        const char* descricao;
        std::int64_t deslocamento_ns;  // the entry's time relative to now
        bool nova_versao;
    };
    // Cases on both sides of the ten-minute line. The second case is one nanosecond short of 600
    // s; because the age is truncated to 599 s, no version is kept.
    const Caso casos[] = {
        {"599 s", -599 * NANO, false},
        {"599.999999999 s", -600 * NANO + 1, false},
        {"600 s", -600 * NANO, true},
        {"600.5 s", -600 * NANO - NANO / 2, true},
        {"one hour", -3600 * NANO, true},
        {"this very moment", 0, false},
        {"1 ns in the future", 1, false},
        {"an hour in the future", 3600 * NANO, false},
        {"a year in the future", 365LL * 86400 * NANO, false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.descricao);
        // Clears the folder on each pass, so a version written by an earlier case cannot become
        // the newest entry.
        std::filesystem::remove_all(cofre / ".historico");
        // The old-looking name does not make this entry old; only its modification time is set per
        // case, and that time decides.
        const auto antiga = historico / "2000-01-01_00-00-00.md";
        teste::escrever_arquivo(antiga, "antiga");
        teste::definir_mtime(antiga, deslocado(caso.deslocamento_ns));
        guardar_versao(cofre, DOC, "novo", AGORA);
        std::set<std::string> esperado{"2000-01-01_00-00-00.md"};
        if (caso.nova_versao) esperado.insert(nome_da_versao(AGORA));
        EXPECT_EQ(entradas(historico), esperado);
        // The existing entry is never rewritten, whether or not a new one is added.
        EXPECT_EQ(teste::ler_arquivo(antiga), "antiga");
    }
}

TEST_F(GuardarVersao, AnyEntryCountsWhateverItsKindOrName) {
    const std::vector<std::pair<const char*, std::function<void(const std::filesystem::path&)>>> tipos = {
        {"leftover temporary file", [](const auto& p) { teste::escrever_arquivo(p / "x.md.salvando", ""); }},
        {"sub-folder", [](const auto& p) { std::filesystem::create_directories(p / "sub"); }},
        {"file of another kind", [](const auto& p) { teste::escrever_arquivo(p / "notas.txt", ""); }},
        {"dangling link", [](const auto& p) { std::filesystem::create_symlink("nada", p / "ligacao"); }},
    };
    for (const auto& [descricao, criar] : tipos) {
        SCOPED_TRACE(descricao);
        std::filesystem::remove_all(cofre / ".historico");
        std::filesystem::create_directories(historico);
        criar(historico);
        // Only one entry exists at this point, so the first name in the set is the entry just
        // created.
        const auto entrada = historico / *entradas(historico).begin();
        teste::definir_mtime(entrada, deslocado(-10 * NANO));
        guardar_versao(cofre, DOC, "novo", AGORA);
        EXPECT_EQ(entradas(historico).size(), 1u) << "a recent entry blocks a new version";
        // At 601 s old, the same entry no longer blocks a new version.
        teste::definir_mtime(entrada, deslocado(-601 * NANO));
        guardar_versao(cofre, DOC, "novo", AGORA);
        EXPECT_TRUE(entradas(historico).contains(nome_da_versao(AGORA)));
    }
}

// The local clock going back (the end of daylight saving time) meets a name already taken: the
// older version stays and the new one gets a number.
TEST_F(GuardarVersao, ATakenNameGetsANumberBeforeTheExtension) {
    const std::string nome = nome_da_versao(AGORA);
    // Strips the three characters of ".md" so that the number can be placed before the extension.
    const std::string base = nome.substr(0, nome.size() - 3);
    teste::escrever_arquivo(historico / nome, "primeira");
    // An hour old, so the next call is free to keep a version and meets the taken name.
    teste::definir_mtime(historico / nome, deslocado(-3600 * NANO));
    guardar_versao(cofre, DOC, "segunda", AGORA);
    // The " 2" entry was just written on the real clock, which is later than AGORA. Left as it is,
    // it would count as recent, and the third call would keep nothing.
    teste::definir_mtime(historico / (base + " 2.md"), deslocado(-3600 * NANO));
    guardar_versao(cofre, DOC, "terceira", AGORA);
    EXPECT_EQ(teste::ler_arquivo(historico / nome), "primeira");
    EXPECT_EQ(teste::ler_arquivo(historico / (base + " 2.md")), "segunda");
    // Numbering continues from 2 to 3 rather than reusing or overwriting a numbered name.
    EXPECT_EQ(teste::ler_arquivo(historico / (base + " 3.md")), "terceira");
    EXPECT_EQ(entradas(historico).size(), 3u);
}

// A return to an earlier version keeps the text it replaces however recent the newest entry is,
// under the usual name; a name already taken in that second gets a number.
TEST_F(GuardarVersao, AlwaysKeepsAVersionWhateverTheAgeOfTheNewest) {
    struct Caso {
        const char* descricao;
        std::int64_t deslocamento_ns;  // the existing entry's time relative to now
        const char* nome_existente;     // empty: the name of this very moment
        std::string nome_novo;
    };
    const std::string nome = nome_da_versao(AGORA);
    const std::string numerado = nome.substr(0, nome.size() - 3) + " 2.md";
    const Caso casos[] = {
        {"two seconds old", -2 * NANO, "2000-01-01_00-00-00.md", nome},
        {"in the future", 3600 * NANO, "2000-01-01_00-00-00.md", nome},
        {"kept in this very second", 0, "", numerado},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.descricao);
        std::filesystem::remove_all(cofre / ".historico");
        // An empty nome_existente puts the existing entry under the exact name that AGORA
        // produces, which forces the numbered name.
        const auto existente = historico / (*caso.nome_existente ? std::string(caso.nome_existente) : nome);
        teste::escrever_arquivo(existente, "antiga");
        teste::definir_mtime(existente, deslocado(caso.deslocamento_ns));
        // QuandoGuardar::sempre skips the age rule, even for an entry in the future, but still
        // avoids taken names.
        guardar_versao(cofre, DOC, "substituído", AGORA, QuandoGuardar::sempre);
        EXPECT_EQ(entradas(historico), (std::set<std::string>{existente.filename().string(), caso.nome_novo}));
        EXPECT_EQ(teste::ler_arquivo(historico / caso.nome_novo), "substituído");
        EXPECT_EQ(teste::ler_arquivo(existente), "antiga");
    }
}

TEST_F(GuardarVersao, ProtectedVaultSealsTheVersion) {
    proteger();
    guardar_versao(cofre, DOC, "texto sigiloso", AGORA);
    const std::string guardado = teste::ler_arquivo(historico / nome_da_versao(AGORA));
    // The kept version is stored in sealed form and opens with the test key to the original text.
    EXPECT_TRUE(tem_forma_cifrada(guardado));
    EXPECT_EQ(decifrar_conteudo(teste::chave_de_teste(), guardado), "texto sigiloso");
}

TEST_F(GuardarVersao, FailuresAreTheSystemsAndLeaveNoVersion) {
    // A file where the history folder should be.
    teste::escrever_arquivo(historico, "no caminho");
    try {
        guardar_versao(cofre, DOC, "x", AGORA);
        FAIL() << "no error";
    } catch (const Erro& erro) {
        // The error names the path that blocked the folder, and the blocking file is left
        // untouched.
        EXPECT_NE(std::string(erro.what()).find(historico.string()), std::string::npos) << erro.what();
    }
    EXPECT_EQ(teste::ler_arquivo(historico), "no caminho");

    // A locked vault: the write's sentence, and no empty file left under the version's name.
    std::filesystem::remove(historico);
    // Protects the vault but, as the expected sentence shows, leaves it locked.
    proteger(false);
    try {
        guardar_versao(cofre, DOC, "x", AGORA);
        FAIL() << "no error";
    } catch (const Erro& erro) {
        EXPECT_STREQ(erro.what(), "O cofre está trancado. Digite a senha para abrir.");
    }
    // Holds both when the folder is absent and when it is empty.
    EXPECT_TRUE(entradas(historico).empty());
}

// Through the save command, with the real clock: only the ages set here decide.
TEST_F(GuardarVersao, SavesKeepAtMostOneVersionInTenMinutes) {
    const auto pasta = cofre / "Pacientes" / "Ana Souza (2024-05)";
    std::filesystem::create_directories(pasta);
    auto salvar = [&](const std::string& texto) {
        return teste::chamar("salvar_documento", {{"caminho", DOC}, {"conteudo", texto}});
    };
    ASSERT_TRUE(salvar("um").ok());
    // The first save of a new document has no earlier text to keep.
    EXPECT_FALSE(std::filesystem::exists(historico)) << "a new document keeps nothing";
    ASSERT_TRUE(salvar("dois").ok());
    ASSERT_EQ(entradas(historico).size(), 1u);
    const auto primeira = historico / *entradas(historico).begin();
    EXPECT_EQ(teste::ler_arquivo(primeira), "um");
    // Saving the same text again and then saving "três" both fall within ten minutes of the first
    // version, so nothing more is kept.
    ASSERT_TRUE(salvar("dois").ok());
    ASSERT_TRUE(salvar("três").ok());
    EXPECT_EQ(entradas(historico).size(), 1u) << "the first version is seconds old";
    const timespec agora_real = agora();
    // The command uses the real clock, so the entry is aged against agora(): 1200 s is well past
    // the 600 s limit.
    teste::definir_mtime(primeira, {agora_real.tv_sec - 1200, 0});
    ASSERT_TRUE(salvar("quatro").ok());
    ASSERT_EQ(entradas(historico).size(), 2u);
    std::vector<std::string> textos;
    for (const auto& nome : entradas(historico)) textos.push_back(teste::ler_arquivo(historico / nome));
    std::sort(textos.begin(), textos.end());
    // "dois" is never kept, because the only save allowed to keep a version replaced "três".
    EXPECT_EQ(textos, (std::vector<std::string>{"três", "um"}));
    EXPECT_EQ(teste::ler_arquivo(pasta / "2024-05-02 Anamnese.md"), "quatro");
}

// Through the save command: type, save, type again seconds later, return to the first version.
// The return keeps the text it replaces; the saves around it keep the ten-minute rule. Plain and
// protected alike (the versions read back through the vault's own reader).
TEST_F(GuardarVersao, TheReturnToAVersionKeepsTheTextItReplaces) {
    for (const bool protegido : {false, true}) {
        SCOPED_TRACE(protegido ? "protected" : "plain");
        std::filesystem::remove_all(cofre / ".historico");
        std::filesystem::remove_all(cofre / "Pacientes");
        if (protegido) proteger();
        std::filesystem::create_directories(cofre / "Pacientes" / "Ana Souza (2024-05)");
        auto salvar = [&](const std::string& texto, std::optional<bool> guardar = std::nullopt) {
            Json argumentos = {{"caminho", DOC}, {"conteudo", texto}};
            // The key is added only when a value is given, so nullopt exercises the command's
            // default.
            if (guardar) argumentos["guardarVersao"] = *guardar;
            return teste::chamar("salvar_documento", argumentos);
        };
        auto versoes = [&] {
            std::vector<std::string> textos;
            for (const auto& nome : entradas(historico)) {
                // Each stored entry must be sealed exactly when the vault is protected.
                EXPECT_EQ(tem_forma_cifrada(teste::ler_arquivo(historico / nome)), protegido) << nome;
                textos.push_back(ler_texto_cofre(cofre, historico / nome));
            }
            std::sort(textos.begin(), textos.end());
            return textos;
        };
        ASSERT_TRUE(salvar("# Carta\n").ok());
        ASSERT_TRUE(salvar("# Carta\n\nPrimeira frase.\n").ok());
        // An explicit false behaves like the default: the first version is seconds old, so nothing
        // is kept.
        ASSERT_TRUE(salvar("# Carta\n\nPrimeira frase. Segunda frase.\n", false).ok());
        EXPECT_EQ(versoes(), (std::vector<std::string>{"# Carta\n"})) << "an explicit false is the ordinary save";
        // The true flag keeps the replaced text despite the recent entry.
        ASSERT_TRUE(salvar("# Carta\n", true).ok());
        EXPECT_EQ(versoes(), (std::vector<std::string>{"# Carta\n", "# Carta\n\nPrimeira frase. Segunda frase.\n"}));
        ASSERT_TRUE(salvar("# Carta\n\nDepois.\n").ok());
        // The text is unchanged from the current one, so even true keeps nothing.
        ASSERT_TRUE(salvar("# Carta\n\nDepois.\n", true).ok());
        EXPECT_EQ(versoes().size(), 2u) << "an ordinary save keeps the rule; an unchanged text keeps nothing";
        EXPECT_EQ(ler_texto_cofre(cofre, cofre / DOC), "# Carta\n\nDepois.\n");
    }
}

}  // namespace
}  // namespace quintara
