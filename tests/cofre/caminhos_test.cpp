/*
 * Checks how vault paths are handled. resolver_caminho_cofre admits a relative path under the
 * vault folder or refuses it, achar_pasta_paciente finds the patient folder above a document,
 * obter_caminho_relativo turns an absolute path back into slash text, and the extension checks
 * tell images from documents. listar_arquivos_cofre is walked over real temporary folders, with
 * links, cycles and a chain too deep for any path. The two helpers return the Erro sentence
 * instead of throwing, so results and refusals compare alike.
 */
#include "apoio.hpp"

#include "cofre/caminhos.hpp"
#include "comum/erro.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fcntl.h>
#include <unistd.h>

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

// An empty path and "." name the vault itself. "." pieces and repeated or trailing separators drop
// out, and backslashes count as separators. Refused: any "..", even one that would land inside;
// absolute, drive and UNC forms; a piece that starts with one letter and ":"; any piece that
// starts with "."; and an embedded NUL. A ":" later in a piece, as in "ab:c.md", is allowed.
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

// The patient folder is the first two pieces when the first is exactly "Pacientes" or "Encerrados"
// and at least one more piece follows. Case matters. ".." fails admission first, so its message is
// the refusal's.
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

// Backslashes in the result become "/", a trailing "/" on the vault is ignored, and the vault
// itself gives an empty text. A path outside the vault, even one that shares its name as a prefix,
// comes back whole. The lone byte 0xE3 is not valid UTF-8 and becomes the replacement character
// U+FFFD.
TEST(Caminhos, RelativeText) {
    EXPECT_EQ(obter_caminho_relativo(COFRE, COFRE / "Pacientes\\Ana\\x.md"), "Pacientes/Ana/x.md");
    EXPECT_EQ(obter_caminho_relativo(COFRE, COFRE / "Pacientes" / "Ana" / "x.md"), "Pacientes/Ana/x.md");
    EXPECT_EQ(obter_caminho_relativo("/home/ana/Cofre/", COFRE / "Pacientes"), "Pacientes");
    EXPECT_EQ(obter_caminho_relativo(COFRE, COFRE), "");
    EXPECT_EQ(obter_caminho_relativo(COFRE, "/home/ana/Cofre2/x.md"), "/home/ana/Cofre2/x.md");
    EXPECT_EQ(obter_caminho_relativo(COFRE, COFRE / "Pacientes" / "Jo\xE3o.md"), "Pacientes/Jo\xEF\xBF\xBDo.md");
}

// Extensions are matched without regard to case, and only the last one counts. Images are jpg,
// jpeg, webp, gif and png; documents are those plus pdf and md. A name that is only a dot and an
// extension, or that ends in a bare dot, matches neither.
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

// The fixture does not create the vault folder. listar sorts the relative texts, so the walk's own
// order does not matter.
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

// Only the Pacientes, Encerrados and .historico areas are listed. Within them, .cofre.json files,
// documents and images are kept, including those in hidden .anexos folders and a file directly in
// Pacientes. Models, the .lixeira folder, root files, a .txt file and a leftover .salvando file
// are left out.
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

// Missing areas are skipped, and a missing vault lists nothing instead of failing.
TEST_F(Listagem, MissingAreasAndMissingVault) {
    criar("Pacientes/Ana/a.md");
    EXPECT_EQ(listar(), std::vector<std::string>{"Pacientes/Ana/a.md"});
    EXPECT_TRUE(listar_arquivos_cofre(raiz.caminho() / "nao-existe").empty());
}

// Followed links are listed under the link's own name: alias.md beside a.md, and s.md and
// fora/segredo.md from outside the vault. The link back to Ana and the one to the vault root are
// not walked again. The broken link and the device are left out, so five entries remain.
TEST_F(Listagem, LinksAreFollowedWhereverTheyLeadAndCyclesEnd) {
    criar("Pacientes/Ana/a.md");
    criar("Encerrados/Bia/b.md");
    criar("LEIA-ME.md");
    teste::escrever_arquivo(raiz.caminho() / "fora" / "segredo.md", "de fora");
    teste::escrever_arquivo(raiz.caminho() / "outro.md", "de fora");
    // A cycle back to the patient's own folder and one to the vault folder, a link to another
    // area, links out of the vault, a link to a file inside and one that leads nowhere.
    std::filesystem::create_directory_symlink(cofre / "Pacientes" / "Ana", cofre / "Pacientes" / "Ana" / "volta");
    std::filesystem::create_directory_symlink(cofre, cofre / "Pacientes" / "Ana" / "cofre");
    std::filesystem::create_directory_symlink(cofre / "Encerrados" / "Bia", cofre / "Pacientes" / "Ana" / "bia");
    std::filesystem::create_directory_symlink(raiz.caminho() / "fora", cofre / "Pacientes" / "Ana" / "fora");
    std::filesystem::create_symlink(raiz.caminho() / "outro.md", cofre / "Pacientes" / "Ana" / "s.md");
    std::filesystem::create_symlink(cofre / "Pacientes" / "Ana" / "a.md", cofre / "Pacientes" / "Ana" / "alias.md");
    std::filesystem::create_symlink(cofre / "sumiu.md", cofre / "Pacientes" / "Ana" / "quebrado.md");
    std::filesystem::create_symlink("/dev/zero", cofre / "Pacientes" / "Ana" / "zero.md");  // not a file to read
    const auto achados = listar();
    const auto quantos = [&](std::string_view fim) {
        return std::count_if(achados.begin(), achados.end(), [&](const std::string& s) { return s.ends_with(fim); });
    };
    for (const char* caminho : {"Pacientes/Ana/a.md", "Pacientes/Ana/alias.md", "Pacientes/Ana/fora/segredo.md",
                                "Pacientes/Ana/s.md"}) {
        EXPECT_EQ(std::count(achados.begin(), achados.end(), caminho), 1) << caminho;
    }
    // Bia's file is found once, through whichever road reached her folder first.
    EXPECT_EQ(quantos("/b.md"), 1);
    EXPECT_EQ(quantos("/a.md"), 1) << "the cycle ends";
    EXPECT_EQ(quantos("LEIA-ME.md"), 0) << "the vault folder is not walked again";
    EXPECT_EQ(quantos("quebrado.md") + quantos("zero.md"), 0);
    EXPECT_EQ(achados.size(), 5u);
}

// A chain of folders deeper than any path the system opens, made and removed through open
// folders. The walk goes as deep as a path can name, and stops where a path stops: what lies
// below, no command could name either.
TEST_F(Listagem, AWalkEndsWhereAPathCanNoLongerBeOpened) {
    criar("Pacientes/Ana/a.md");
    // Each level adds "d/", two bytes, so the chain alone is PATH_MAX + 20 bytes long.
    constexpr int NIVEIS = PATH_MAX / 2 + 10;
    // Each folder is made and opened relative to the previous descriptor, so no long path is ever
    // opened. The loop stops early if an open fails, and the assert below requires the full depth.
    std::vector<int> pastas{::open((cofre / "Pacientes" / "Ana").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    for (int i = 0; i < NIVEIS && pastas.back() >= 0; ++i) {
        // raso.md sits 120 levels (240 bytes) above the bottom. The test expects the listing to
        // reach it but not fundo.md at the bottom.
        if (i == NIVEIS - 120) ::close(::openat(pastas.back(), "raso.md", O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
        ::mkdirat(pastas.back(), "d", 0700);
        pastas.push_back(::openat(pastas.back(), "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }
    ASSERT_GE(pastas.back(), 0);
    ::close(::openat(pastas.back(), "fundo.md", O_WRONLY | O_CREAT | O_CLOEXEC, 0600));

    const auto achados = listar();
    // Only a.md and raso.md: the walk stops quietly, without failing, at the depth where paths
    // end.
    EXPECT_EQ(achados.size(), 2u);
    EXPECT_TRUE(achados.back().ends_with("/d/raso.md")) << achados.back();
    LimitesDaCaminhada limites;
    // The walk's own limit refuses a path of PATH_MAX bytes.
    EXPECT_FALSE(limites.entrar(std::filesystem::path(std::string(PATH_MAX, 'x'))));

    ::unlinkat(pastas.back(), "fundo.md", 0);
    // Remove the chain from the bottom up: close each folder's descriptor, then unlink that folder
    // through its parent's descriptor.
    for (std::size_t i = pastas.size() - 1; i > 0; --i) {
        ::close(pastas[i]);
        ::unlinkat(pastas[i - 1], "d", AT_REMOVEDIR);
    }
    ::close(pastas[0]);
}

}  // namespace
}  // namespace quintara
