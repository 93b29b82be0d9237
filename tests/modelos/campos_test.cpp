/*
 * Tests buscar_campos_do_painel, which returns a patient folder's panel fields or a notice, and
 * ler_campos, which turns a platform reply into Campos. The fixture helper ligar creates a patient
 * folder and writes its control record through gravar_controle with an optional paciente_id. It
 * then returns the folder's vault-relative path. Notices come back with no fields and before the
 * platform is asked. Bad paths and a locked vault throw instead.
 */
#include "cofre_de_teste.hpp"

#include "cofre/controle.hpp"
#include "modelos/campos.hpp"

#include <gtest/gtest.h>

namespace quintara {
namespace {

// Locked-vault message, compared exactly against the thrown error.
const std::string TRANCADO = "O cofre está trancado. Digite a senha para abrir.";

class CamposDoPainelNoCofre : public teste::ComCofre {
protected:
    std::string ligar(const std::string& nome, std::optional<std::string> paciente_id) {
        const std::filesystem::path pasta = cofre / "Pacientes" / nome;
        std::filesystem::create_directories(pasta);
        // Only paciente_id matters to these tests; the other record fields are left empty.
        gravar_controle(cofre, pasta,
                        {.paciente_id = std::move(paciente_id), .criado_em = "", .encerrado_em = {}, .nome = {}});
        return "Pacientes/" + nome;
    }
};

TEST_F(CamposDoPainelNoCofre, NoticesGivenBeforeThePlatformIsAsked) {
    std::filesystem::create_directories(cofre / "Pacientes" / "Sem registro");
    const std::string sem_id = ligar("Sem id", std::nullopt);
    const std::string ligada = ligar("Ligada", "7f3e2d1c-0b9a-4876-a5b4-c3d2e1f0a9b8");
    // Four cases get AVISO_NAO_LIGADA: a folder with no record, a folder that does not exist, a
    // record without an id, and the vault root. Only a record holding an id gets past that check,
    // and then stops at the missing session.
    const std::pair<std::string, std::string_view> casos[] = {
        {"Pacientes/Sem registro", AVISO_NAO_LIGADA},
        {"Pacientes/Não existe", AVISO_NAO_LIGADA},
        {sem_id, AVISO_NAO_LIGADA},
        {"", AVISO_NAO_LIGADA},     // the vault folder itself has no record
        {ligada, AVISO_SEM_LOGIN},  // no session is stored in the test's credential store
    };
    for (const auto& [pasta, aviso] : casos) {
        const CamposDoPainel dados = buscar_campos_do_painel(cofre, pasta);
        EXPECT_EQ(dados.aviso, std::string(aviso)) << pasta;
        EXPECT_TRUE(dados.campos.empty()) << pasta;
    }
}

TEST_F(CamposDoPainelNoCofre, OnlyTheVaultsSideFails) {
    const std::string ligada = ligar("Ligada", "7f3e2d1c");
    // A path leaving the vault and a hidden segment are both refused with the same message.
    EXPECT_EQ(teste::erro_de([&] { buscar_campos_do_painel(cofre, "../fora"); }), "Caminho não permitido.");
    EXPECT_EQ(teste::erro_de([&] { buscar_campos_do_painel(cofre, "Pacientes/.oculta"); }), "Caminho não permitido.");
    proteger(false);
    // The lock is tested before the path.
    EXPECT_EQ(teste::erro_de([&] { buscar_campos_do_painel(cofre, ligada); }), TRANCADO);
    // "../fora" no longer gives the path error, because the lock wins.
    EXPECT_EQ(teste::erro_de([&] { buscar_campos_do_painel(cofre, "../fora"); }), TRANCADO);
}

// ler_campos returns nullopt and fills descricao unless "campos" is an object whose values are all
// strings or null. Other top-level keys are ignored. A missing key, a non-object root and an array
// root are all reported as null. For example {"a": "1", "b": 2} fails at key "b" with integer `2`.
TEST(LerCampos, AnObjectOfTextsAndNullsElseWhatCameInstead) {
    struct Caso {
        const char* resposta;
        std::optional<Campos> campos;
        const char* descricao;
    } casos[] = {
        {R"({"campos": {"a": "1", "b": null, "c": ""}, "outro": 3})",
         Campos{{"a", "1"}, {"b", std::nullopt}, {"c", ""}}, ""},
        {R"({"campos": {}})", Campos{}, ""},
        {R"({})", std::nullopt, "invalid type: null, expected a map of strings and nulls."},
        {R"({"campos": null})", std::nullopt, "invalid type: null, expected a map of strings and nulls."},
        {R"({"campos": ["a"]})", std::nullopt, "invalid type: sequence, expected a map of strings and nulls."},
        {R"({"campos": "a"})", std::nullopt, "invalid type: string \"a\", expected a map of strings and nulls."},
        {R"({"campos": {"a": "1", "b": 2}})", std::nullopt,
         "invalid type: integer `2` at key \"b\", expected a map of strings and nulls."},
        {R"({"campos": {"a": true}})", std::nullopt,
         "invalid type: boolean `true` at key \"a\", expected a map of strings and nulls."},
        {R"({"campos": {"a": {"b": "c"}}})", std::nullopt,
         "invalid type: map at key \"a\", expected a map of strings and nulls."},
        {R"([{"campos": {}}])", std::nullopt, "invalid type: null, expected a map of strings and nulls."},
        {R"(null)", std::nullopt, "invalid type: null, expected a map of strings and nulls."},
    };
    for (const Caso& caso : casos) {
        std::string descricao;
        // On success descricao must be left empty.
        EXPECT_EQ(ler_campos(Json::parse(caso.resposta), descricao), caso.campos) << caso.resposta;
        EXPECT_EQ(descricao, caso.descricao) << caso.resposta;
    }
}

}  // namespace
}  // namespace quintara
