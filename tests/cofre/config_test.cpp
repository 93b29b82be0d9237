/*
 * Tests the settings record. salvar_config writes a fixed four-key JSON layout, ler_config reads
 * it back, and alterar_config reads the record, applies a change and rewrites it whole. In every
 * case shown, a file that is absent or not strictly valid reads as the all-unset Config rather
 * than throwing. exigir_pasta_cofre returns the stored vault folder only if that folder exists.
 * Each test gets its raiz folder and the arquivo_config() location from ComAmbiente.
 */
#include "apoio.hpp"

#include "comum/erro.hpp"
#include "cofre/config.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace quintara {
namespace {

using teste::ComAmbiente;
using teste::escrever_arquivo;
using teste::ler_arquivo;

// Reuses ComAmbiente unchanged, so each test gets its raiz folder and its arquivo_config()
// location from it.
class ConfigTest : public ComAmbiente {};

TEST_F(ConfigTest, FullRecordIsWrittenWithTheExactBytes) {
    // Backslashes in the path must come out doubled in the file, and a false flag is written as
    // the literal false rather than left out.
    salvar_config({.pasta_cofre = "C:\\Usuários\\Ana\\Cofre", .servidor = "https://exemplo.com.br:8443",
                   .profissional = "a1b2-c3", .avisos = false});
    // The comparison is byte for byte: two-space indent, fixed key order, and no newline after the
    // closing brace.
    EXPECT_EQ(ler_arquivo(arquivo_config()),
              "{\n"
              "  \"pasta_cofre\": \"C:\\\\Usuários\\\\Ana\\\\Cofre\",\n"
              "  \"servidor\": \"https://exemplo.com.br:8443\",\n"
              "  \"profissional\": \"a1b2-c3\",\n"
              "  \"avisos\": false\n"
              "}");
}

TEST_F(ConfigTest, EmptyRecordWritesFourNulls) {
    // Unset optionals are written as null rather than dropped, so even an empty Config produces
    // all four keys.
    salvar_config({});
    EXPECT_EQ(ler_arquivo(arquivo_config()),
              "{\n  \"pasta_cofre\": null,\n  \"servidor\": null,\n  \"profissional\": null,\n  \"avisos\": null\n}");
}

TEST_F(ConfigTest, WrittenRecordReadsBack) {
    // The quotes in the path test escaping on write and unescaping on read; the unset servidor
    // checks that null reads back as nullopt.
    const Config config{.pasta_cofre = "/home/ana/Cofre \"novo\"", .servidor = std::nullopt,
                        .profissional = "p-1", .avisos = true};
    salvar_config(config);
    EXPECT_EQ(ler_config(), config);
}

TEST_F(ConfigTest, BadFilesReadAsEveryFieldUnset) {
    // Every case but the first three holds a valid pasta_cofre "/a" somewhere, yet any flaw
    // anywhere, even in a value that would be skipped, discards the whole file.
    const char* const ruins[] = {
        "",
        "{}",
        "\xEF\xBB\xBF{\"pasta_cofre\": \"/a\"}",                  // byte-order mark
        "{\"pasta_cofre\": \"/a\", \"pasta_cofre\": \"/b\"}",    // key given twice
        "{\"pasta_cofre\": \"/a\", \"avisos\": null, \"avisos\": null}",  // twice, even with one value
        "{\"pasta_cofre\": \"/a\", \"pasta\\u005fcofre\": \"/a\"}",  // twice, once escaped
        "{\"pasta_cofre\": \"/a\", \"extra\": [1,]}",             // malformed where skipped
        "{\"pasta_cofre\": \"/a\", \"extra\": \"\xC3\x28\"}",      // invalid UTF-8 where skipped
        "{\"pasta_cofre\": \"/a\", \"avisos\": 1e400}",           // a huge number where a flag goes
        "{\"pasta_cofre\": \"/a\", \"avisos\": \"true\"}",      // flag as a string
        "{\"pasta_cofre\": \"/a\"} x",                          // trailing text
        "{\"pasta_cofre\": \"/a\"}{}",                          // a second object
        "{\"pasta_cofre\": \"/\xC3\x28\"}",                     // invalid UTF-8
        "{\"pasta_cofre\": \"/\xED\xA0\x80\"}",                 // encoded surrogate
        "{\"pasta_cofre\": 7}",
        "{\"pasta_cofre\": \"/a\",}",
        "[\"/a\"]",
        "null",
        "{\"pasta_cofre\": \"/a\"",
    };
    for (const char* ruim : ruins) {
        escrever_arquivo(arquivo_config(), ruim);
        // Streaming the bad text into the failure message shows which case failed.
        EXPECT_EQ(ler_config(), Config{}) << "file: " << ruim;
    }
}

TEST_F(ConfigTest, ReadingAcceptsAnyOrderNullsWhiteSpaceAndUnknownKeys) {
    // Leading space, tab and CR before the object, trailing newlines, keys in any order and a
    // nested unknown value must all be accepted.
    escrever_arquivo(arquivo_config(),
                     " \t\r\n{\"avisos\": false, \"extra\": {\"a\": [1, 2]}, \"servidor\": null,\n"
                     "\"pasta_cofre\": \"/v\"}\n\n");
    EXPECT_EQ(ler_config(), (Config{.pasta_cofre = "/v", .servidor = std::nullopt, .profissional = std::nullopt,
                                    .avisos = false}));
    // The unknown key is gone after the next write, since the record is rewritten whole.
    alterar_config([](Config& config) { config.profissional = "x"; });
    // alterar_config rewrites only the known fields, so the unknown key read earlier is not
    // carried over.
    EXPECT_EQ(ler_arquivo(arquivo_config()).find("extra"), std::string::npos);
    EXPECT_EQ(ler_config().pasta_cofre, "/v");
}

TEST_F(ConfigTest, UnknownKeysGoWithTheirValuesWhateverTheyHold) {
    // 401 digits, far beyond the range of any integer or double.
    const std::string enorme = "1" + std::string(400, '9');
    // Each extra goes both before and after the known keys. Repeated unknown keys, huge numbers,
    // 5000-deep nesting and keys differing only by case or a trailing space are all skipped,
    // unlike a repeated known key.
    const std::string extras[] = {
        R"("extra": 1, "extra": 2)",
        R"("extra": 1e400)",
        "\"extra\": " + enorme,
        "\"extra\": -" + enorme + ".5e-400",
        R"("extra": -0)",
        R"("extra": {"a": 1, "a": {"b": [], "b": null}})",
        R"("extra": [{"a": 1, "a": 2}, 1e999])",
        "\"extra\": " + std::string(5000, '[') + std::string(5000, ']'),
        R"("extra": "\u00e7", "Pasta_cofre": 7, "pasta_cofre ": null)",
    };
    const Config esperado{.pasta_cofre = "/v", .servidor = "https://s.example", .profissional = std::nullopt,
                          .avisos = false};
    for (const std::string& extra : extras) {
        // Builds "{" + extra + ", known keys, " + extra + "}", so every extra appears at least
        // twice.
        escrever_arquivo(arquivo_config(),
                         "{" + extra + R"(, "pasta_cofre": "/v", "servidor": "https://s.example", "avisos": false, )" +
                             extra + "}");
        EXPECT_EQ(ler_config(), esperado) << extra.substr(0, 80);
    }
}

TEST_F(ConfigTest, MissingFileReadsAsUnset) {
    // Nothing was written in this test, so the file does not exist and the read gives the unset
    // record without throwing.
    EXPECT_EQ(ler_config(), Config{});
}

TEST_F(ConfigTest, WritingLeavesNoTemporaryFileBehind) {
    salvar_config({.pasta_cofre = "/v", .servidor = std::nullopt, .profissional = std::nullopt, .avisos = true});
    // After a write, config.json must be the only entry in its folder, so nothing staged during
    // the write may remain beside it.
    for (const auto& entrada : std::filesystem::directory_iterator(arquivo_config().parent_path())) {
        EXPECT_EQ(entrada.path().filename(), "config.json");
    }
}

TEST_F(ConfigTest, ConcurrentWritersNeverLeaveABlankRecord) {
    salvar_config({.pasta_cofre = "/cofre", .servidor = std::nullopt, .profissional = std::nullopt,
                   .avisos = std::nullopt});
    // Set when any read sees pasta_cofre unset, which would mean it caught the file absent or
    // partial, or a rewrite lost that field.
    std::atomic<bool> em_branco{false};
    auto escritor = [&](bool avisos) {
        for (int i = 0; i < 1000; ++i) {
            if (avisos) {
                // The two writers change different fields. The final checks need both last values,
                // so neither read-change-write may overwrite the other's field with a stale copy.
                alterar_config([i](Config& c) { c.avisos = (i % 2 == 0); });
            } else {
                alterar_config([i](Config& c) { c.profissional = "p" + std::to_string(i); });
            }
        }
    };
    auto leitor = [&] {
        for (int i = 0; i < 1000; ++i) {
            if (!ler_config().pasta_cofre) em_branco = true;
        }
    };
    std::thread a(escritor, true), b(escritor, false), c(leitor);
    a.join();
    b.join();
    c.join();
    EXPECT_FALSE(em_branco);
    const Config final = ler_config();
    EXPECT_EQ(final.pasta_cofre, "/cofre");
    // The last profissional written is from i = 999, giving "p999".
    EXPECT_EQ(final.profissional, "p999");
    // i = 999 is odd, so the last avisos written is false.
    EXPECT_EQ(final.avisos, false);
}

TEST_F(ConfigTest, WriteFailureIsReportedWithTheSystemText) {
    // The settings folder's place is taken by a file: the folder cannot be made.
    escrever_arquivo(raiz.caminho() / "config", "not a folder");
    try {
        salvar_config({});
        FAIL() << "expected a failure";
    } catch (const Erro& erro) {
        // The message must mention "config", as the failing path does.
        EXPECT_NE(std::string(erro.what()).find("config"), std::string::npos) << erro.what();
    }
    // The failed write leaves nothing that reads as a record.
    EXPECT_EQ(ler_config(), Config{});
}

TEST_F(ConfigTest, VaultFolderMustBeChosenAndExist) {
    // With no record stored, the error asks for a folder to be chosen. The inner catch checks the
    // text, then rethrows so EXPECT_THROW still sees Erro.
    EXPECT_THROW(
        {
            try {
                exigir_pasta_cofre();
            } catch (const Erro& e) {
                EXPECT_STREQ(e.what(), "Escolha a pasta do cofre primeiro.");
                throw;
            }
        },
        Erro);

    const std::string nao_encontrada =
        "A pasta do cofre não foi encontrada. Ela foi movida ou o disco está desconectado?";
    teste::escrever_arquivo(raiz.caminho() / "um-arquivo", "x");
    // An empty stored path, a missing one and a path to a regular file all get the not-found
    // sentence, not the choose-first one.
    for (const std::string& pasta : {std::string(""), (raiz.caminho() / "nao-existe").string(),
                                    (raiz.caminho() / "um-arquivo").string()}) {
        salvar_config({.pasta_cofre = pasta, .servidor = {}, .profissional = {}, .avisos = {}});
        try {
            exigir_pasta_cofre();
            ADD_FAILURE() << "accepted " << pasta;
        } catch (const Erro& e) {
            EXPECT_EQ(e.what(), nao_encontrada) << pasta;
        }
    }

    // A link to a folder is followed; the stored text comes back unchanged.
    std::filesystem::create_directory(raiz.caminho() / "Cofre");
    std::filesystem::create_directory_symlink(raiz.caminho() / "Cofre", raiz.caminho() / "atalho");
    // The link plus the trailing "/./" shows the returned path is the stored text as written, not
    // a resolved path.
    const std::string com_link = (raiz.caminho() / "atalho").string() + "/./";
    salvar_config({.pasta_cofre = com_link, .servidor = {}, .profissional = {}, .avisos = {}});
    EXPECT_EQ(exigir_pasta_cofre().string(), com_link);
}

}  // namespace
}  // namespace quintara
