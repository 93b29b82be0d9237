/*
 * Tests the per-patient record .cofre.json kept in a patient folder. serializar_controle and
 * interpretar_controle convert it to and from fixed-layout text. ler_controle reads it from disk
 * and gives the empty Controle when the file is missing, unreadable or sealed while the vault is
 * locked. ler_controle_para_alterar instead throws on a record that exists but cannot be read.
 * gravar_controle writes the record, sealing it when the vault holds .cofre-trancado.json, and
 * refuses in that case while no session key is set by definir_chave_sessao.
 */
#include "apoio.hpp"

#include "cofre/controle.hpp"
#include "comum/erro.hpp"
#include "cripto/arquivo_cifrado.hpp"
#include "cripto/chave_sessao.hpp"

#include <gtest/gtest.h>

namespace quintara {
namespace {

using teste::chave_de;

class ControleTeste : public teste::ComAmbiente {
protected:
    // Creates the patient folder up front so tests can write the record file directly.
    ControleTeste() { std::filesystem::create_directories(pasta); }

    // Returns the error text, or "(sem erro)" when nothing was thrown, so sentences can be
    // compared as strings.
    std::string erro_ao_alterar() {
        try {
            ler_controle_para_alterar(cofre, pasta);
        } catch (const Erro& erro) {
            return erro.what();
        }
        return "(sem erro)";
    }

    const std::filesystem::path cofre = raiz.caminho() / "cofre";
    const std::filesystem::path pasta = cofre / "Pacientes" / "Ana (2024-05)";
    const std::filesystem::path arquivo = pasta / ".cofre.json";
};

TEST_F(ControleTeste, WrittenBytes) {
    // criado_em is written as an empty string, not null; an unset nome is left out while the other
    // unset fields appear as null.
    EXPECT_EQ(serializar_controle(Controle{}),
              "{\n  \"paciente_id\": null,\n  \"criado_em\": \"\",\n  \"encerrado_em\": null\n}");
    // Field order is paciente_id, criado_em, encerrado_em, nome, matching the written key order.
    const Controle cheio{"p-123", "2024-05-02T10:00:00-03:00", "2024-06-01T09:30:00.5-03:00", "Ana \"Souza\" Ñ"};
    EXPECT_EQ(serializar_controle(cheio),
              "{\n"
              "  \"paciente_id\": \"p-123\",\n"
              "  \"criado_em\": \"2024-05-02T10:00:00-03:00\",\n"
              "  \"encerrado_em\": \"2024-06-01T09:30:00.5-03:00\",\n"
              "  \"nome\": \"Ana \\\"Souza\\\" Ñ\"\n"
              "}");
    EXPECT_EQ(interpretar_controle(serializar_controle(cheio)), cheio);
}

TEST_F(ControleTeste, ReadingTable) {
    const Controle vazio;
    // criado_em is required: without it as a string, or with a known key of the wrong type or
    // repeated, nothing of the record is kept.
    const std::pair<std::string, Controle> casos[] = {
        {R"({"criado_em": "c"})", {std::nullopt, "c", std::nullopt, std::nullopt}},
        {R"({"nome": "N", "criado_em": "c", "paciente_id": null})", {std::nullopt, "c", std::nullopt, "N"}},
        {R"({"criado_em": "c", "extra": [1, {"a": 2}], "encerrado_em": "e"} )", {std::nullopt, "c", "e", std::nullopt}},
        {R"({"paciente_id": "p", "nome": "N"})", vazio},  // no criado_em: nothing of it is seen
        {R"({"criado_em": null})", vazio},
        {R"({"criado_em": "c", "paciente_id": 5})", vazio},
        {R"({"criado_em": "c", "criado_em": "d"})", vazio},
        // Unknown keys go with their values, whatever those hold; only a repeated key fails.
        {R"({"criado_em": "c", "extra": 1e400, "mais": {"a": 1, "a": 2}})", {std::nullopt, "c", std::nullopt, std::nullopt}},
        {R"({"criado_em": "c", "extra": -0, "nome": "N"})", {std::nullopt, "c", std::nullopt, "N"}},
        {R"({"criado_em": "c", "extra": 1, "extra": 2})", vazio},
        {R"({"criado_em": "c", "extra": [1,]})", vazio},
        {R"({"criado_em": "c"} x)", vazio},
        {R"(["c"])", vazio},
        {"", vazio},
        {"\xEF\xBB\xBF{\"criado_em\": \"c\"}", vazio},
        {"{\"criado_em\": \"\xFF\"}", vazio},
    };
    for (const auto& [texto, esperado] : casos) {
        teste::escrever_arquivo(arquivo, texto);
        EXPECT_EQ(ler_controle(cofre, pasta), esperado) << texto;
    }
    std::filesystem::remove(arquivo);
    // A missing file reads as the empty record.
    EXPECT_EQ(ler_controle(cofre, pasta), vazio);
}

TEST_F(ControleTeste, RewriteDropsUnknownKeys) {
    teste::escrever_arquivo(arquivo, R"({"criado_em": "c", "paciente_id": "p", "extra": 1})");
    // The rewrite keeps the three fields read back; nome is unset and so is omitted.
    gravar_controle(cofre, pasta, ler_controle(cofre, pasta));
    EXPECT_EQ(teste::ler_arquivo(arquivo), "{\n  \"paciente_id\": \"p\",\n  \"criado_em\": \"c\",\n  \"encerrado_em\": null\n}");
}

TEST_F(ControleTeste, ProtectedVaultEncryptsTheRecordAndLockedReadsGiveTheEmptyRecord) {
    // With this file present the vault counts as protected.
    teste::escrever_arquivo(cofre / ".cofre-trancado.json", "{}");
    const Controle controle{std::nullopt, "c", std::nullopt, "Ana Souza"};
    // With no session key set, the write throws and creates no file.
    EXPECT_THROW(gravar_controle(cofre, pasta, controle), Erro);
    EXPECT_FALSE(std::filesystem::exists(arquivo));

    definir_chave_sessao(chave_de(4));
    gravar_controle(cofre, pasta, controle);
    EXPECT_TRUE(tem_forma_cifrada(teste::ler_arquivo(arquivo)));
    EXPECT_EQ(ler_controle(cofre, pasta), controle);
    limpar_chave_sessao();
    // Once the key is cleared, the sealed record reads as empty instead of throwing.
    EXPECT_EQ(ler_controle(cofre, pasta), Controle{}) << "locked: the empty record, no error";
}

// A record that exists but cannot be read is never rebuilt from the empty record: whoever means
// to change it stops with the reading's sentence.
TEST_F(ControleTeste, ReadingForAChangeStopsOnARecordThatCannotBeRead) {
    EXPECT_EQ(ler_controle_para_alterar(cofre, pasta), Controle{}) << "missing: the empty record";
    std::filesystem::create_symlink(pasta / "nada.json", arquivo);
    EXPECT_EQ(ler_controle_para_alterar(cofre, pasta), Controle{}) << "a dangling link holds nothing";
    std::filesystem::remove(arquivo);

    teste::escrever_arquivo(arquivo, R"({"paciente_id": "p"})");
    // Valid JSON without criado_em is reported as damaged, naming the path relative to the vault.
    EXPECT_EQ(erro_ao_alterar(), "Registro do paciente danificado (Pacientes/Ana (2024-05)/.cofre.json).");
    teste::escrever_arquivo(arquivo, "\xFF");
    // Bytes that are not valid UTF-8 give the invalid-text sentence instead.
    EXPECT_EQ(erro_ao_alterar(), "O documento não é um texto válido.");

    teste::escrever_arquivo(arquivo, cifrar_conteudo(chave_de(5), R"({"criado_em": "c", "nome": "Ana"})"));
    // A sealed record asks for the password when no key is set, reports a foreign file under key
    // 6, and opens under key 5.
    EXPECT_EQ(erro_ao_alterar(), "O cofre está trancado. Digite a senha para abrir.") << "encrypted, no key";
    definir_chave_sessao(chave_de(6));
    EXPECT_EQ(erro_ao_alterar(), "Arquivo danificado ou de outro cofre.");
    definir_chave_sessao(chave_de(5));
    EXPECT_EQ(ler_controle_para_alterar(cofre, pasta), (Controle{std::nullopt, "c", std::nullopt, "Ana"}));
}

}  // namespace
}  // namespace quintara
