#include "apoio.hpp"

#include "cofre/caminhos.hpp"
#include "comum/erro.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace quintara {
namespace {

const std::filesystem::path COFRE = "/home/ana/Cofre";

std::string resolver(std::string_view relativo) {
    try {
        return resolver_caminho_cofre(COFRE, relativo).string();
    } catch (const Erro& erro) {
        return erro.what();
    }
}

std::string pasta_do_paciente(std::string_view relativo) {
    try {
        return achar_pasta_paciente(COFRE, relativo);
    } catch (const Erro& erro) {
        return erro.what();
    }
}

TEST(Caminhos, Admission) {
    const std::string recusado = "Caminho não permitido.";
    const std::pair<std::string, std::string> casos[] = {
        {"", "/home/ana/Cofre"},
        {".", "/home/ana/Cofre"},
        {"./.", "/home/ana/Cofre"},
        {"./Pacientes/./Ana", "/home/ana/Cofre/Pacientes/Ana"},
        {"Pacientes//Ana/", "/home/ana/Cofre/Pacientes/Ana"},
        {"Pacientes\\Ana", "/home/ana/Cofre/Pacientes/Ana"},
        {"Pacientes/Ana Souza (2024-05)/2024-05-02 Anamnese.md",
         "/home/ana/Cofre/Pacientes/Ana Souza (2024-05)/2024-05-02 Anamnese.md"},
        {"Pacientes/Ana/ab:c.md", "/home/ana/Cofre/Pacientes/Ana/ab:c.md"},  // only a leading letter + ":"
        {"Pacientes/Ana/a:b.md", recusado},
        {"Pacientes/../Encerrados/Ana", recusado},
        {"..", recusado},
        {"/Pacientes", recusado},
        {"\\Pacientes", recusado},
        {"C:/x", recusado},
        {"C:x", recusado},
        {"\\\\servidor\\pasta\\x", recusado},
        {"\\\\?\\C:\\x", recusado},
        {"Pacientes/Ana/C:x.md", recusado},
        {".historico/x.md", recusado},
        {"Pacientes/Ana/.cofre.json", recusado},
        {"Pacientes/Ana/...md", recusado},
        {".cofre-trancado.json", recusado},
        {std::string("Pacientes/A\0na/x.md", 18), recusado},
    };
    for (const auto& [relativo, esperado] : casos) EXPECT_EQ(resolver(relativo), esperado) << relativo;
}

TEST(Caminhos, PatientFolder) {
    const std::string fora = "Documento fora da pasta de um paciente.";
    const std::pair<const char*, std::string> casos[] = {
        {"Pacientes/Ana/2024-05-02 Anamnese.md", "Pacientes/Ana"},
        {"Encerrados\\Ana\\Sessões\\2024-05-02\\Evolução.md", "Encerrados/Ana"},
        {"Pacientes//Ana///doc.md", "Pacientes/Ana"},
        {"Pacientes/Ana/.", "Pacientes/Ana"},  // "." counts as a piece here
        {"Pacientes/Ana", fora},
        {"Pacientes", fora},
        {"pacientes/Ana/doc.md", fora},
        {"Modelos/x/y.md", fora},
        {"Pacientes/../Ana/doc.md", "Caminho não permitido."},
    };
    for (const auto& [relativo, esperado] : casos) EXPECT_EQ(pasta_do_paciente(relativo), esperado) << relativo;
}

TEST(Caminhos, RelativeText) {
    EXPECT_EQ(obter_caminho_relativo(COFRE, COFRE / "Pacientes\\Ana\\x.md"), "Pacientes/Ana/x.md");
    EXPECT_EQ(obter_caminho_relativo(COFRE, COFRE / "Pacientes" / "Ana" / "x.md"), "Pacientes/Ana/x.md");
    EXPECT_EQ(obter_caminho_relativo("/home/ana/Cofre/", COFRE / "Pacientes"), "Pacientes");
    EXPECT_EQ(obter_caminho_relativo(COFRE, COFRE), "");
    EXPECT_EQ(obter_caminho_relativo(COFRE, "/home/ana/Cofre2/x.md"), "/home/ana/Cofre2/x.md");
    EXPECT_EQ(obter_caminho_relativo(COFRE, COFRE / "Pacientes" / "Jo\xE3o.md"), "Pacientes/Jo\xEF\xBF\xBDo.md");
}

TEST(Caminhos, FileKinds) {
    struct Caso {
        const char* nome;
        bool imagem, documento;
    } casos[] = {
        {"foto.JPG", true, true},    {"foto.Jpeg", true, true},   {"a.webp", true, true},
        {"a.gif", true, true},       {"foto.jpe", false, false},  {".png", false, false},
        {"foto.", false, false},     {"laudo.PDF", false, true},  {"nota.Md", false, true},
        {"nota.markdown", false, false}, {".cofre.json", false, false}, {"laudo.png.md", false, true},
        {"..", false, false},        {"sem-extensao", false, false},
    };
    for (const Caso& caso : casos) {
        EXPECT_EQ(tem_extensao_imagem(caso.nome), caso.imagem) << caso.nome;
        EXPECT_EQ(tem_extensao_documento(caso.nome), caso.documento) << caso.nome;
    }
}

class Listagem : public ::testing::Test {
protected:
    std::vector<std::string> listar() {
        std::vector<std::string> relativos;
        for (const auto& caminho : listar_arquivos_cofre(cofre)) relativos.push_back(obter_caminho_relativo(cofre, caminho));
        std::sort(relativos.begin(), relativos.end());
        return relativos;
    }
    void criar(const std::string& relativo) { teste::escrever_arquivo(cofre / relativo, "x"); }

    teste::PastaTemporaria raiz;
    std::filesystem::path cofre = raiz.caminho() / "Cofre";
};

TEST_F(Listagem, ManagedFilesOfTheThreeAreas) {
    criar("Pacientes/Ana/.cofre.json");
    criar("Pacientes/Ana/2024-05-02 Anamnese.md");
    criar("Pacientes/Ana/.anexos/foto.PNG");
    criar("Pacientes/Ana/notas.txt");
    criar("Pacientes/Ana/x.md.salvando");
    criar("Pacientes/solto.pdf");
    criar("Encerrados/Bia/.cofre.json");
    criar(".historico/Pacientes/Ana/2024-05-02 Anamnese.md/2024-05-02_10-00-00.md");
    criar("Modelos/Meus modelos/m.md");
    criar(".lixeira/x.md");
    criar("LEIA-ME.md");
    EXPECT_EQ(listar(), (std::vector<std::string>{
                            ".historico/Pacientes/Ana/2024-05-02 Anamnese.md/2024-05-02_10-00-00.md",
                            "Encerrados/Bia/.cofre.json",
                            "Pacientes/Ana/.anexos/foto.PNG",
                            "Pacientes/Ana/.cofre.json",
                            "Pacientes/Ana/2024-05-02 Anamnese.md",
                            "Pacientes/solto.pdf",
                        }));
}

TEST_F(Listagem, MissingAreasAndMissingVault) {
    criar("Pacientes/Ana/a.md");
    EXPECT_EQ(listar(), std::vector<std::string>{"Pacientes/Ana/a.md"});
    EXPECT_TRUE(listar_arquivos_cofre(raiz.caminho() / "nao-existe").empty());
}

TEST_F(Listagem, LinksStayInsideTheVaultAndCyclesEnd) {
    criar("Pacientes/Ana/a.md");
    criar("Encerrados/Bia/b.md");
    teste::escrever_arquivo(raiz.caminho() / "fora" / "segredo.md", "de fora");
    // A cycle back to the patient's own folder, a link to another area, and links out.
    std::filesystem::create_directory_symlink(cofre / "Pacientes" / "Ana", cofre / "Pacientes" / "Ana" / "volta");
    std::filesystem::create_directory_symlink(cofre / "Encerrados" / "Bia", cofre / "Pacientes" / "Ana" / "bia");
    std::filesystem::create_directory_symlink(raiz.caminho() / "fora", cofre / "Pacientes" / "Ana" / "fora");
    std::filesystem::create_symlink(raiz.caminho() / "fora" / "segredo.md", cofre / "Pacientes" / "Ana" / "s.md");
    std::filesystem::create_symlink(cofre / "Pacientes" / "Ana" / "a.md", cofre / "Pacientes" / "Ana" / "alias.md");
    const auto achados = listar();
    EXPECT_EQ(std::count_if(achados.begin(), achados.end(), [](const std::string& s) { return s.find("segredo") != std::string::npos || s.ends_with("/s.md"); }), 0);
    EXPECT_NE(std::find(achados.begin(), achados.end(), "Pacientes/Ana/alias.md"), achados.end());
    // Bia's file is found once, through whichever road reached her folder first.
    EXPECT_EQ(std::count_if(achados.begin(), achados.end(), [](const std::string& s) { return s.ends_with("b.md"); }), 1);
    EXPECT_EQ(std::count_if(achados.begin(), achados.end(), [](const std::string& s) { return s.ends_with("/a.md"); }), 1);
}

}  // namespace
}  // namespace quintara
