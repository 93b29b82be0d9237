/*
 * Tests the novo_de_modelo and dados_para_completar commands, called through teste::chamar. The
 * vault holds a patient folder "Ana", a stored package with the template "dec", and a user
 * template of the same stem. novo_de_modelo writes a document named after the system date and the
 * template title into the patient folder. Fields it cannot fill become visible placeholders, and
 * it returns the path plus a notice. Every failing call must leave the folder empty.
 */
#include "cofre_de_teste.hpp"

#include "modelos/campos.hpp"
#include "modelos/modelos.hpp"

#include <gtest/gtest.h>

namespace quintara {
namespace {

const std::string TRANCADO = "O cofre está trancado. Digite a senha para abrir.";

class DocumentoDeModelo : public teste::ComCofre {
protected:
    DocumentoDeModelo() {
        std::filesystem::create_directories(cofre / "Pacientes" / "Ana");
        // The package template uses two fields, and neither can be filled for a folder with no
        // link.
        guardar_pacote(cofre, {"1", {{"dec", "Declaração: comparecimento", "", "", "{{paciente.nome}} em {{hoje}}."}}});
        teste::escrever_arquivo(cofre / "Modelos" / "Meus modelos" / "dec.md", "meu {{x: escola}}");
    }

    std::vector<std::string> documentos() const {
        std::vector<std::string> nomes;
        for (const auto& e : std::filesystem::directory_iterator(cofre / "Pacientes" / "Ana")) {
            nomes.push_back(e.path().filename().string());
        }
        return nomes;
    }
};

TEST_F(DocumentoDeModelo, AnUnlinkedFolderGetsEveryFieldAsAPlaceholderAndTheNotice) {
    const auto r = teste::chamar("novo_de_modelo", {{"pasta", "Pacientes/Ana"}, {"modeloId", "dec"}});
    ASSERT_TRUE(r.ok()) << r.erro;
    // The name is the system date (+%F, year-month-day), a space, then the title with its colon
    // dropped.
    const std::string nome = teste::data_do_sistema("+%F") + " Declaração comparecimento.md";
    EXPECT_EQ(r.valor->dump(), Json({{"caminho", "Pacientes/Ana/" + nome}, {"aviso", AVISO_NAO_LIGADA}}).dump());
    // Each field becomes ==[preencher: label]==. {{paciente.nome}} is labelled "nome do paciente"
    // and {{hoje}} is labelled "data".
    EXPECT_EQ(teste::ler_arquivo(cofre / "Pacientes" / "Ana" / nome),
              "==[preencher: nome do paciente]== em ==[preencher: data]==.");

    // The user's own template of the same stem is found by its own id.
    const auto meu = teste::chamar("novo_de_modelo", {{"pasta", "Pacientes/Ana"}, {"modeloId", "meu:dec"}});
    ASSERT_TRUE(meu.ok()) << meu.erro;
    // In the {{x: escola}} form, the text after the colon becomes the placeholder's label.
    EXPECT_EQ(teste::ler_arquivo(cofre / meu.valor->at("caminho").get<std::string>()), "meu ==[preencher: escola]==");
}

TEST_F(DocumentoDeModelo, VaultSideFailuresWriteNothing) {
    struct Caso {
        Json argumentos;
        std::string erro;
    } casos[] = {
        {{{"pasta", "Pacientes/Ana"}, {"modeloId", "nenhum"}}, "Modelo não encontrado."},
        {{{"pasta", "Pacientes/Ana"}, {"modeloId", "Dec"}}, "Modelo não encontrado."},
        {{{"pasta", "../Ana"}, {"modeloId", "dec"}}, "Caminho não permitido."},
        {{{"pasta", "Pacientes/Bia"}, {"modeloId", "dec"}}, "Pasta do paciente não encontrada."},
        {{{"pasta", "Pacientes/Ana"}},
         "invalid args `modeloId` for command `novo_de_modelo`: command novo_de_modelo "
         "missing required key modeloId"},
    };
    // Cases: ids are matched exactly ("Dec" is not "dec"), a path leaving the vault, a patient
    // folder that does not exist, and a missing modeloId. The last is refused by the argument
    // check with the router's message.
    for (const Caso& caso : casos) {
        EXPECT_EQ(teste::chamar("novo_de_modelo", caso.argumentos).erro, caso.erro) << caso.argumentos.dump();
    }
    proteger(false);
    EXPECT_EQ(teste::chamar("novo_de_modelo", {{"pasta", "Pacientes/Ana"}, {"modeloId", "dec"}}).erro, TRANCADO);
    // None of the failures above, nor the locked call, created a file in the patient folder.
    EXPECT_TRUE(documentos().empty());
}

TEST_F(DocumentoDeModelo, DataForAnOpenDocument) {
    // The document itself need not exist. A folder with no link gives an empty list of pairs and
    // the notice.
    const auto r = teste::chamar("dados_para_completar", {{"caminho", "Pacientes/Ana/2024-05-02 Anamnese.md"}});
    ASSERT_TRUE(r.ok()) << r.erro;
    EXPECT_EQ(r.valor->dump(), Json({{"pares", Json::array()}, {"aviso", AVISO_NAO_LIGADA}}).dump());
    // A path inside the vault but outside Pacientes is refused with its own message.
    EXPECT_EQ(teste::chamar("dados_para_completar", {{"caminho", "Modelos/Meus modelos/dec.md"}}).erro,
              "Documento fora da pasta de um paciente.");
    EXPECT_EQ(teste::chamar("dados_para_completar", {{"caminho", "Pacientes/../x.md"}}).erro, "Caminho não permitido.");
    proteger(false);
    EXPECT_EQ(teste::chamar("dados_para_completar", {{"caminho", "Pacientes/Ana/x.md"}}).erro, TRANCADO);
}

}  // namespace
}  // namespace quintara
