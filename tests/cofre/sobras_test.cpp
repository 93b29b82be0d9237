#include "apoio.hpp"

#include "cofre/sobras.hpp"
#include "comum/arquivo.hpp"
#include "comum/descritor.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>

namespace quintara {
namespace {

// Only the temporary files of the vault's own writes of documents and records go, wherever the
// vault walk reaches them; the files they were to replace, and every other ".salvando", stay.
TEST(Sobras, DeletesTheLeftoversOfDocumentsAndRecordsOnly) {
    teste::PastaTemporaria raiz;
    const std::filesystem::path cofre = raiz.caminho() / "Cofre";
    const std::vector<std::string> apagados = {
        "Pacientes/Ana (2024-05)/2024-05-02 Anamnese.md.salvando",
        "Pacientes/Ana (2024-05)/.cofre.json.salvando",
        "Pacientes/Ana (2024-05)/anexos/foto.PNG.salvando",
        "Pacientes/Ana (2024-05)/Exame.pdf.salvando",  // a first write: nothing to replace yet
        "Pacientes/Ana (2024-05)/pasta.md.salvando/dentro.md.salvando",
        "Encerrados/Bia (2023-01)/Sessões/2024-01-02/Evolução.md.salvando",
        ".historico/Pacientes/Ana (2024-05)/2024-05-02 Anamnese.md/2024-05-02_10-00-00.md.salvando",
    };
    const std::vector<std::string> mantidos = {
        "Pacientes/Ana (2024-05)/2024-05-02 Anamnese.md",
        "Pacientes/Ana (2024-05)/.cofre.json",
        "Pacientes/Ana (2024-05)/notas.txt.salvando",  // not a kind the vault writes
        "Pacientes/Ana (2024-05)/.salvando",
        "Pacientes/Ana (2024-05)/md.salvando",
        ".cofre-trancado.json.salvando",  // outside the areas the walk covers
        "Modelos/Meus modelos/m.md.salvando",
        ".lixeira/2024-05-02_10-00-00/x.md.salvando",
        "LEIA-ME.md.salvando",
    };
    for (const auto& relativo : apagados) teste::escrever_arquivo(cofre / relativo, "texto simples de " + relativo);
    for (const auto& relativo : mantidos) teste::escrever_arquivo(cofre / relativo, "fica: " + relativo);

    apagar_sobras_de_gravacao(cofre);
    for (const auto& relativo : apagados) EXPECT_FALSE(std::filesystem::exists(cofre / relativo)) << relativo;
    for (const auto& relativo : mantidos) EXPECT_EQ(teste::ler_arquivo(cofre / relativo), "fica: " + relativo);
    EXPECT_TRUE(std::filesystem::is_directory(cofre / "Pacientes/Ana (2024-05)/pasta.md.salvando"));
}

// A save of another process between writing its temporary file and renaming it holds the file's
// turn: its file is not a leftover, and its rename still succeeds afterwards.
TEST(Sobras, AWriteInFlightKeepsItsTemporaryFile) {
    teste::PastaTemporaria raiz;
    const std::filesystem::path cofre = raiz.caminho() / "Cofre";
    const std::filesystem::path alvo = cofre / "Pacientes/Ana (2024-05)/nota.md";
    teste::escrever_arquivo(alvo, "antes");
    const std::filesystem::path temporario = caminho_temporario(alvo);
    Descritor escritor(::open(temporario.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    ASSERT_EQ(::flock(escritor.get(), LOCK_EX), 0);
    ASSERT_EQ(::write(escritor.get(), "depois", 6), 6);

    apagar_sobras_de_gravacao(cofre);
    ASSERT_EQ(::rename(temporario.c_str(), alvo.c_str()), 0);
    EXPECT_EQ(teste::ler_arquivo(alvo), "depois");
}

}  // namespace
}  // namespace quintara
