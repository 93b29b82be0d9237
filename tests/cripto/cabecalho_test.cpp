/*
 * Tests the vault header record. serializar_cabecalho writes a fixed pretty-printed JSON object,
 * interpretar_cabecalho reads it back strictly, and ler_cabecalho and gravar_cabecalho move it to
 * and from .cofre-trancado.json in a vault folder. The reader accepts unknown keys, any key order,
 * array forms and the full unsigned 32-bit range. It refuses repeated keys, minus signs,
 * fractions, exponents, wrong types and trailing text. Reading errors tell a missing or unreadable
 * file apart from a damaged one.
 */
#include "apoio.hpp"

#include "comum/erro.hpp"
#include "cripto/cabecalho.hpp"

#include <gtest/gtest.h>

namespace quintara {
namespace {

// Base64 text used for both salts.
const std::string SAL = "AAECAwQFBgcICQoLDA0ODw==";
// 108 characters ending in one pad, a length that is a multiple of four as base64 requires, used
// for both wrapped keys.
const std::string EMBRULHO = std::string(107, 'A') + "=";

// Builds a valid header with the kdf object on one line. extra goes right after the last key, so
// it must begin with a comma for the text to stay valid JSON.
std::string arquivo_valido(std::string_view extra = "") {
    return std::string("{\n  \"versao\": 1,\n  \"kdf\": {\"m_kib\": 65536, \"t\": 3, \"p\": 1},\n  \"sal_senha\": \"") + SAL +
           "\",\n  \"chave_pela_senha\": \"" + EMBRULHO + "\",\n  \"sal_recuperacao\": \"" + SAL +
           "\",\n  \"chave_pela_recuperacao\": \"" + EMBRULHO + "\"" + std::string(extra) + "\n}";
}

const std::string KDF_OBJETO = "{\"m_kib\": 65536, \"t\": 3, \"p\": 1}";

// Replaces the first occurrence of de in a valid header. de must occur, since replace throws
// out_of_range when given npos.
std::string trocar(std::string_view de, std::string_view para) {
    std::string texto = arquivo_valido();
    texto.replace(texto.find(de), de.size(), para);
    return texto;
}

TEST(Cabecalho, WrittenBytesAreTheDocumentedLayout) {
    // Fields in order: versao, kdf as {m_kib, t, p}, then the salt and wrapped key for the
    // password, then the salt and wrapped key for recovery.
    const Cabecalho cabecalho{1, {65536, 3, 1}, "c2Fs", "ZW1i", "cmVj", "ZW1icg=="};
    EXPECT_EQ(serializar_cabecalho(cabecalho),
              "{\n"
              "  \"versao\": 1,\n"
              "  \"kdf\": {\n"
              "    \"m_kib\": 65536,\n"
              "    \"t\": 3,\n"
              "    \"p\": 1\n"
              "  },\n"
              "  \"sal_senha\": \"c2Fs\",\n"
              "  \"chave_pela_senha\": \"ZW1i\",\n"
              "  \"sal_recuperacao\": \"cmVj\",\n"
              "  \"chave_pela_recuperacao\": \"ZW1icg==\"\n"
              "}");
    // Round trip: reading the written text gives back an equal header.
    EXPECT_EQ(interpretar_cabecalho(serializar_cabecalho(cabecalho)), cabecalho);
}

TEST(Cabecalho, ReaderAcceptsWhatTheRecordAllows) {
    const Cabecalho esperado{1, {65536, 3, 1}, SAL, EMBRULHO, SAL, EMBRULHO};
    EXPECT_EQ(interpretar_cabecalho(arquivo_valido()), esperado);
    // Other keys are skipped whatever they hold, in the record and in `kdf`.
    const std::string notas[] = {R"({"qualquer": [1, 2]})", "1e400", "1" + std::string(400, '0'), "-0",
                                 R"({"a": 1, "a": [2, {"b": 1, "b": 2}]})",
                                 std::string(5000, '[') + std::string(5000, ']')};
    // Each odd value must be skipped both at the top level and inside kdf, including a number
    // beyond double range and nesting 5000 levels deep.
    for (const std::string& nota : notas) {
        EXPECT_EQ(interpretar_cabecalho(arquivo_valido(",\n  \"nota\": " + nota)), esperado) << nota.substr(0, 80);
        const std::string kdf = "{\"m_kib\": 65536, \"nota\": " + nota + ", \"t\": 3, \"p\": 1}";
        EXPECT_EQ(interpretar_cabecalho(trocar(KDF_OBJETO, kdf)), esperado) << nota.substr(0, 80);
    }
    auto com_versao = esperado;
    com_versao.versao = 7;
    // A version other than 1 is read as it stands, without being judged.
    EXPECT_EQ(interpretar_cabecalho(trocar("\"versao\": 1", "\"versao\": 7")), com_versao);
    // The array forms, never written but read.
    const std::string lista = "[1, [65536, 3, 1], \"" + SAL + "\", \"" + EMBRULHO + "\", \"" + SAL + "\", \"" +
                              EMBRULHO + "\"]";
    EXPECT_EQ(interpretar_cabecalho(lista), esperado);
    // kdf alone may also take the array form [m_kib, t, p] inside an object record.
    EXPECT_EQ(interpretar_cabecalho(trocar(KDF_OBJETO, "[65536, 3, 1]")), esperado);
    auto extremos = esperado;
    extremos.kdf = {4294967295u, 0, 0};
    EXPECT_EQ(interpretar_cabecalho(trocar(KDF_OBJETO, "{\"p\": 0, \"t\": 0, \"m_kib\": 4294967295}")), extremos) << "keys in any order; the full unsigned 32-bit range";
}

TEST(Cabecalho, ReaderRefusesWhatTheRecordDoesNot) {
    // Each text must give nullopt. Repeated keys fail even when unknown or identical, -0 fails
    // wherever it appears, and the only numbers taken are plain non-negative integers up to
    // 4294967295.
    const std::pair<const char*, std::string> casos[] = {
        {"empty", ""},
        {"byte-order mark", "\xEF\xBB\xBF" + arquivo_valido()},
        {"missing key", trocar("\"sal_recuperacao\"", "\"sal_recuperacao_\"")},
        {"key case", trocar("\"versao\"", "\"Versao\"")},
        {"repeated key", arquivo_valido(",\n  \"versao\": 1")},
        {"repeated unknown key", arquivo_valido(",\n  \"nota\": 1,\n  \"nota\": 1")},
        {"repeated kdf key", trocar(", \"p\": 1", ", \"p\": 1, \"p\": 1")},
        {"negative", trocar("\"versao\": 1", "\"versao\": -1")},
        {"negative zero", trocar("\"versao\": 1", "\"versao\": -0")},
        {"negative zero in kdf", trocar("\"t\": 3", "\"t\": -0")},
        {"negative zero in the array form", trocar(KDF_OBJETO, "[65536, -0, 1]")},
        {"huge number", trocar("\"versao\": 1", "\"versao\": 1e400")},
        {"fraction", trocar("\"versao\": 1", "\"versao\": 1.0")},
        {"exponent", trocar("\"m_kib\": 65536", "\"m_kib\": 6.5536e4")},
        {"too large", trocar("\"m_kib\": 65536", "\"m_kib\": 4294967296")},
        {"number as text", trocar("\"t\": 3", "\"t\": \"3\"")},
        {"text as number", trocar("\"" + SAL + "\"", "16")},
        {"kdf key missing", trocar(", \"p\": 1", "")},
        {"kdf array too long", trocar(KDF_OBJETO, "[65536, 3, 1, 0]")},
        {"trailing text", arquivo_valido() + " x"},
        {"array too short", "[1, [65536, 3, 1], \"a\", \"b\", \"c\"]"},
        {"not an object", "\"texto\""},
    };
    for (const auto& [caso, texto] : casos) EXPECT_EQ(interpretar_cabecalho(texto), std::nullopt) << caso;
    EXPECT_NE(interpretar_cabecalho(arquivo_valido() + " \n\t"), std::nullopt) << "trailing white space is fine";
}

TEST(Cabecalho, ReadingTheFileTellsMissingFromDamaged) {
    teste::PastaTemporaria cofre;
    const auto arquivo = cofre.caminho() / ".cofre-trancado.json";
    // Returns the message of the Erro thrown by ler_cabecalho, or a marker when nothing is thrown.
    auto erro_ao_ler = [&] {
        try {
            ler_cabecalho(cofre.caminho());
        } catch (const Erro& erro) {
            return std::string(erro.what());
        }
        return std::string("(sem erro)");
    };
    const std::string nao_encontrado = "Arquivo da senha do cofre não encontrado.",
                      danificado = "Arquivo da senha do cofre danificado.";
    EXPECT_EQ(erro_ao_ler(), nao_encontrado);
    teste::escrever_arquivo(arquivo, "{\"versao\": \"\xFF\"}");
    EXPECT_EQ(erro_ao_ler(), nao_encontrado) << "not UTF-8 counts as unreadable";
    // An empty file exists and is valid UTF-8, so it counts as damaged rather than missing.
    teste::escrever_arquivo(arquivo, "");
    EXPECT_EQ(erro_ao_ler(), danificado);
    teste::escrever_arquivo(arquivo, arquivo_valido());
    EXPECT_EQ(erro_ao_ler(), "(sem erro)");
    std::filesystem::remove(arquivo);
    // A folder in the file's place reads as missing.
    std::filesystem::create_directory(arquivo);
    EXPECT_EQ(erro_ao_ler(), nao_encontrado);
}

TEST(Cabecalho, WritingReplacesTheWholeFileAndDropsUnknownKeys) {
    teste::PastaTemporaria cofre;
    const auto arquivo = cofre.caminho() / ".cofre-trancado.json";
    teste::escrever_arquivo(arquivo, arquivo_valido(",\n  \"nota\": \"x\""));
    const Cabecalho lido = ler_cabecalho(cofre.caminho());
    // Rewriting a header read from a file with an extra key leaves exactly the serialized form,
    // without the extra key. No .salvando file is left beside it.
    gravar_cabecalho(cofre.caminho(), lido);
    EXPECT_EQ(teste::ler_arquivo(arquivo), serializar_cabecalho(lido));
    EXPECT_EQ(teste::ler_arquivo(arquivo).find("nota"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(cofre.caminho() / ".cofre-trancado.json.salvando"));
}

}  // namespace
}  // namespace quintara
