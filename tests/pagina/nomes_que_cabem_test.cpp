// Names made from long titles: eighty characters of three bytes ("—") and of four ("😀"). Every
// command that names an item from the user's text makes it under a name the file system takes
// with every suffix the item gets later (a free-name number, the month of a patient folder, the
// temporary ".salvando" of each save or sealing), and the document is saved there afterwards; a
// name that fits keeps every character. The file system is the oracle: names are read back from
// the folder listing, and every save is a real one.

#include "cofre_de_teste.hpp"

#include "modelos/modelos.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <set>
#include <unistd.h>

namespace quintara {
namespace {

using teste::repetir;

const std::string TRACO = "—";                 // three bytes
const std::string RISO = "\xF0\x9F\x98\x80";  // four bytes
const std::string TRES = repetir(TRACO, 80);
const std::string QUATRO = repetir(RISO, 80);
const std::string PNG = std::string("\x89PNG\r\n\x1A\n", 8) + std::string("\0\0\0\rIHDR", 8);

std::set<std::string> nomes_em(const std::filesystem::path& pasta) {
    std::set<std::string> nomes;
    std::error_code erro;
    for (const auto& e : std::filesystem::directory_iterator(pasta, erro)) nomes.insert(e.path().filename().string());
    return nomes;
}

// Whether the file system takes "<arquivo>.salvando" beside it, the name each atomic write of it
// uses (a save, or the sealing of every file when the vault gets a password).
bool cabe_o_temporario(const std::filesystem::path& arquivo) {
    const std::filesystem::path temporario = arquivo.string() + ".salvando";
    const int fd = ::open(temporario.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(temporario.c_str());
    return true;
}

class NomesQueCabem : public teste::ComCofre {
protected:
    NomesQueCabem() {
        std::filesystem::create_directories(cofre / "Pacientes" / "A");
        guardar_pacote(cofre, {"1", {{"longo", QUATRO, "", "", "texto do modelo"}}});
    }

    // Saves new text into the document and reads it back from the disk (a plain vault).
    void salvar_e_conferir(const std::string& documento) {
        const auto r = teste::chamar("salvar_documento", {{"caminho", documento}, {"conteudo", "# salvo\n"}});
        ASSERT_TRUE(r.ok()) << r.erro;
        EXPECT_EQ(teste::ler_arquivo(cofre / documento), "# salvo\n");
    }

    const std::string hoje = teste::data_do_sistema("+%F");
    const std::string mes = teste::data_do_sistema("+%Y-%m");
};

TEST_F(NomesQueCabem, EveryCommandMakesANameThatTakesItsSuffixes) {
    struct Caso {
        std::string comando;
        Json argumentos;
        std::string esperado;   // the item's vault-relative path
        std::string criar = {};  // a file made before the command, vault-relative
    };
    const std::string a = "Pacientes/A/";
    const std::string dia = "2024-05-02 ";
    const std::string meus = "Modelos/Meus modelos/";
    const std::vector<Caso> casos = {
        {"novo_documento", {{"pasta", "Pacientes/A"}, {"titulo", "Anamnese"}}, a + hoje + " Anamnese.md"},
        {"novo_documento", {{"pasta", "Pacientes/A"}, {"titulo", TRES}}, a + hoje + " " + repetir(TRACO, 77) + ".md"},
        {"novo_documento", {{"pasta", "Pacientes/A"}, {"titulo", QUATRO}}, a + hoje + " " + repetir(RISO, 58) + ".md"},
        {"renomear_documento", {{"caminho", a + dia + "x.md"}, {"titulo", "Anamnese inicial"}},
         a + dia + "Anamnese inicial.md", a + dia + "x.md"},
        // 255 bytes with ".salvando": the longest name that fits, kept whole.
        {"renomear_documento", {{"caminho", a + dia + "x.md"}, {"titulo", repetir(TRACO, 77) + "a"}},
         a + dia + repetir(TRACO, 77) + "a.md", a + dia + "x.md"},
        {"renomear_documento", {{"caminho", a + dia + "x.md"}, {"titulo", TRES}}, a + dia + repetir(TRACO, 77) + ".md",
         a + dia + "x.md"},
        {"renomear_documento", {{"caminho", a + dia + "x.md"}, {"titulo", QUATRO}}, a + dia + repetir(RISO, 58) + ".md",
         a + dia + "x.md"},
        {"renomear_documento", {{"caminho", a + "Laudo.PDF"}, {"titulo", TRES}}, a + TRES + ".pdf", a + "Laudo.PDF"},
        {"renomear_documento", {{"caminho", a + "Laudo.PDF"}, {"titulo", QUATRO}}, a + repetir(RISO, 60) + ".pdf",
         a + "Laudo.PDF"},
        {"renomear_documento", {{"caminho", a + "foto.png"}, {"titulo", QUATRO}}, a + repetir(RISO, 60) + ".png",
         a + "foto.png"},
        {"criar_paciente", {{"nome", "Ana Souza"}}, "Pacientes/Ana Souza (" + mes + ")"},
        {"criar_paciente", {{"nome", TRES}}, "Pacientes/" + TRES + " (" + mes + ")"},
        {"criar_paciente", {{"nome", TRES}}, "Pacientes/" + TRES + " (" + mes + ") 2"},
        {"criar_paciente", {{"nome", QUATRO}}, "Pacientes/" + repetir(RISO, 61) + " (" + mes + ")"},
        {"criar_paciente", {{"nome", QUATRO}}, "Pacientes/" + repetir(RISO, 60) + " (" + mes + ") 2"},
        {"novo_modelo", {{"titulo", TRES}}, meus + TRES + ".md"},
        {"novo_modelo", {{"titulo", QUATRO}}, meus + repetir(RISO, 60) + ".md"},
        {"copiar_modelo", {{"id", "longo"}}, meus + repetir(RISO, 60) + " 2.md"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.comando + " " + caso.argumentos.dump());
        if (!caso.criar.empty()) teste::escrever_arquivo(cofre / caso.criar, caso.criar.ends_with(".png") ? PNG : "x");
        const auto r = teste::chamar(caso.comando, caso.argumentos);
        ASSERT_TRUE(r.ok()) << r.erro;
        EXPECT_EQ(*r.valor, caso.esperado);
        const std::filesystem::path feito = cofre / caso.esperado;
        EXPECT_TRUE(nomes_em(feito.parent_path()).contains(feito.filename().string()));
        if (caso.comando == "criar_paciente") {
            const auto documento = teste::chamar("novo_documento", {{"pasta", caso.esperado}, {"titulo", QUATRO}});
            ASSERT_TRUE(documento.ok()) << documento.erro;
            salvar_e_conferir(documento.valor->get<std::string>());
        } else if (caso.esperado.ends_with(".md")) {
            salvar_e_conferir(caso.esperado);
        } else {
            EXPECT_TRUE(cabe_o_temporario(feito));
        }
    }
}

// Images take their name from the chosen file, whose own name is within the limit but may leave
// no room for ".salvando" or a number: the name gives way to them.
TEST_F(NomesQueCabem, ImportedImagesGiveWayToTheirSuffixes) {
    const std::filesystem::path origem = raiz.caminho() / "origem" / (repetir(RISO, 61) + ".png");  // 248 bytes
    teste::escrever_arquivo(origem, PNG);
    for (const std::string& esperado : {repetir(RISO, 60) + ".png", repetir(RISO, 60) + " 2.png"}) {
        dialogos_falsos.respostas_arquivos.push_back(std::vector<ArquivoEscolhido>{{.caminho = origem, .erro = {}}});
        const auto r = teste::chamar("importar_imagens", {{"destino", "Pacientes/A/anexos"}});
        ASSERT_TRUE(r.ok()) << r.erro;
        EXPECT_EQ(*r.valor, Json::array({"Pacientes/A/anexos/" + esperado}));
        EXPECT_TRUE(nomes_em(cofre / "Pacientes/A/anexos").contains(esperado));
        EXPECT_TRUE(cabe_o_temporario(cofre / "Pacientes/A/anexos" / esperado));
    }
}

// A file the platform sends is proposed under a name the file system takes, its extension kept.
TEST_F(NomesQueCabem, AFileFromThePlatformIsProposedUnderANameThatFits) {
    const std::pair<std::string, std::string> casos[] = {
        {"relatório: março/2025.csv", "relatório março 2025.csv"},
        {repetir(TRACO, 76) + ".csv", repetir(TRACO, 76) + ".csv"},  // eighty characters
        {repetir(RISO, 76) + ".csv", repetir(RISO, 62) + ".csv"},
    };
    for (const auto& [nome, proposto] : casos) {
        SCOPED_TRACE(nome);
        dialogos_falsos.titulos.clear();
        const auto r = teste::chamar("painel_salvar_arquivo", {{"nome", nome}, {"corpo", "YWJj"}}, "painel");
        ASSERT_TRUE(r.ok()) << r.erro;
        EXPECT_EQ(*r.valor, false);  // the fake dialog cancels
        ASSERT_EQ(dialogos_falsos.titulos, std::vector<std::string>{proposto});
        const std::filesystem::path salvo = raiz.caminho() / proposto;
        teste::escrever_arquivo(salvo, "abc");
        EXPECT_TRUE(nomes_em(raiz.caminho()).contains(proposto));
    }
}

}  // namespace
}  // namespace quintara
