/*
 * Tests the vault's name helpers. gerar_nome_neutro picks the lowest "Paciente NNNN" number that
 * no entry in either area, or under .historico, already carries, and appends the requested month.
 * achar_nome_livre returns the name itself or the first free " N" variant. tomar_nome_livre and
 * tomar_nome_neutro pass each candidate to a claim callback and move on to another name when the
 * claim fails. Each test builds its entries under a fresh temporary root before asking for a name.
 */
#include "apoio.hpp"

#include "cofre/nomes_livres.hpp"
#include "comum/arquivo.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace quintara {
namespace {

class NomesLivres : public ::testing::Test {
protected:
    NomesLivres() {
        std::filesystem::create_directories(cofre / "Pacientes");
        std::filesystem::create_directories(cofre / "Encerrados");
    }

    void criar(const std::filesystem::path& relativo) { std::filesystem::create_directories(cofre / relativo); }

    teste::PastaTemporaria raiz;
    // Members are initialised in declaration order, so raiz must stay above cofre; otherwise
    // caminho() would be read from an unconstructed folder.
    const std::filesystem::path cofre = raiz.caminho();
};

TEST_F(NomesLivres, NeutralNames) {
    EXPECT_EQ(gerar_nome_neutro(cofre, "Pacientes", "2024-06"), cofre / "Pacientes" / "Paciente 0001 (2024-06)");
    criar("Pacientes/Paciente 0002 (2024-02)");
    // The lowest gap wins, not the highest number plus one: 0002 is taken in Pacientes, but 0001
    // is still free in both areas.
    EXPECT_EQ(gerar_nome_neutro(cofre, "Encerrados", "2024-06"), cofre / "Encerrados" / "Paciente 0001 (2024-06)");
    criar("Encerrados/Paciente 0001 (2024-01)");
    // Numbers count across both areas and whatever month they carry: 0001 (Encerrados, 2024-01)
    // and 0002 (Pacientes, 2024-02) are both taken, so a 2024-06 request gets 0003.
    EXPECT_EQ(gerar_nome_neutro(cofre, "Pacientes", "2024-06"), cofre / "Pacientes" / "Paciente 0003 (2024-06)");

}

struct CasoNeutro {
    std::vector<std::string> existentes;
    std::string esperado;
};

TEST_F(NomesLivres, TakenNumbersTable) {
    const CasoNeutro casos[] = {
        {{}, "Paciente 0001 (2024-06)"},
        {{"Pacientes/Paciente 0002 (2024-02)"}, "Paciente 0001 (2024-06)"},
        {{"Pacientes/Paciente 0002 (2024-02)", "Encerrados/Paciente 0001 (2024-01)"}, "Paciente 0003 (2024-06)"},
        {{"Pacientes/Paciente 0001.md"}, "Paciente 0002 (2024-06)"},           // a file takes its number too
        {{"Pacientes/.Paciente 0001"}, "Paciente 0001 (2024-06)"},            // not "Paciente " at the start
        {{"Pacientes/Paciente 0001"}, "Paciente 0002 (2024-06)"},             // 13 bytes are enough
        {{"Pacientes/Paciente 001"}, "Paciente 0001 (2024-06)"},              // 12 bytes are not
        {{"Pacientes/paciente 0001 (2024-01)"}, "Paciente 0001 (2024-06)"},   // case counts
        {{"Pacientes/Paciente 000é (x)"}, "Paciente 0001 (2024-06)"},         // bytes 9-12 cut a character
        {{"Pacientes/Paciente 0001 (2024-06)x"}, "Paciente 0002 (2024-06)"},
        // A history folder takes its number: a patient with it would inherit its versions.
        {{".historico/Pacientes/Paciente 0001 (2024-01)"}, "Paciente 0002 (2024-06)"},
        {{".historico/Encerrados/Paciente 0001 (2024-01)", ".historico/Pacientes/Paciente 0002.md"},
         "Paciente 0003 (2024-06)"},
        {{".historico/Pacientes/Paciente 0001 (2024-01)/Paciente 0002.md"}, "Paciente 0002 (2024-06)"},
    };
    // Each case gets its own temporary vault, so entries from earlier cases never take numbers
    // here.
    for (const CasoNeutro& caso : casos) {
        teste::PastaTemporaria outro;
        for (const char* area : {"Pacientes", "Encerrados"}) std::filesystem::create_directories(outro.caminho() / area);
        for (const auto& nome : caso.existentes) {
            // Names ending in ".md" become files and all others become folders, so both kinds of
            // entry are checked for taking a number.
            if (nome.ends_with(".md")) {
                teste::escrever_arquivo(outro.caminho() / nome, "x");
            } else {
                std::filesystem::create_directories(outro.caminho() / nome);
            }
        }
        // The first existing name is streamed with a failure so the failing case can be
        // identified.
        EXPECT_EQ(gerar_nome_neutro(outro.caminho(), "Pacientes", "2024-06"), outro.caminho() / "Pacientes" / caso.esperado)
            << (caso.existentes.empty() ? "" : caso.existentes.front());
    }
}

TEST_F(NomesLivres, NumbersGrowPastFourDigits) {
    // 1 to 9999 taken: the next number is 10000, which no four-byte text can take.
    for (int n = 1; n <= 9999; ++n) {
        std::string numero = std::to_string(n);
        // Zero-pads to four digits: n=7 gives "7", three zeros are inserted, and the result is
        // "0007"; n=9999 needs none, and the min keeps the count from going negative.
        numero.insert(0, 4 - std::min<std::size_t>(4, numero.size()), '0');
        const auto arquivo = cofre / "Encerrados" / ("Paciente " + numero + ".md");
        ::close(::open(arquivo.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    }
    // With 0001 to 9999 all taken, the number simply grows to five digits rather than failing.
    EXPECT_EQ(gerar_nome_neutro(cofre, "Pacientes", "2024-06"), cofre / "Pacientes" / "Paciente 10000 (2024-06)");
}

TEST_F(NomesLivres, FreeNamesAndClaims) {
    criar("Pacientes/Ana (2024-05)");
    criar("Pacientes/Ana (2024-05) 2");
    // "Ana (2024-05)" and its " 2" variant exist, so the counter goes on to " 3".
    EXPECT_EQ(achar_nome_livre(cofre, "Pacientes", "Ana (2024-05)"), cofre / "Pacientes" / "Ana (2024-05) 3");
    EXPECT_EQ(achar_nome_livre(cofre, "Pacientes", "Bia"), cofre / "Pacientes" / "Bia");
    // The area argument may be a nested relative path, not only a top-level area.
    EXPECT_EQ(achar_nome_livre(cofre, "Pacientes/Ana (2024-05)/Sessões", "2024-05-02"),
              cofre / "Pacientes" / "Ana (2024-05)" / "Sessões" / "2024-05-02");

    // A dangling link is free to look at, but its name cannot be claimed: the claim goes on.
    std::filesystem::create_symlink(cofre / "nada", cofre / "Pacientes" / "Cris");
    // The link points nowhere, so a check that follows links sees the name as free.
    EXPECT_EQ(achar_nome_livre(cofre, "Pacientes", "Cris"), cofre / "Pacientes" / "Cris");
    // Creating a folder where the dangling link sits fails, so the claim retries and lands on
    // "Cris 2".
    EXPECT_EQ(tomar_nome_livre(cofre, "Pacientes", "Cris", criar_pasta_nova), cofre / "Pacientes" / "Cris 2");
    EXPECT_TRUE(std::filesystem::is_directory(cofre / "Pacientes" / "Cris 2"));

    // Another writer takes the chosen name first: the next candidate is claimed.
    int tentativas = 0;
    const auto tomado = tomar_nome_livre(cofre, "Pacientes", "Duda", [&](const std::filesystem::path& caminho) {
        if (++tentativas == 1) {
            // The racing writer creates the folder first, so the criar_pasta_nova call just below
            // fails for "Duda".
            std::filesystem::create_directory(caminho);  // the other writer
            return criar_pasta_nova(caminho);
        }
        return criar_pasta_nova(caminho);
    });
    EXPECT_EQ(tomado, cofre / "Pacientes" / "Duda 2");
    // Exactly two attempts: the lost race on "Duda" and the success on "Duda 2".
    EXPECT_EQ(tentativas, 2);
}

TEST_F(NomesLivres, NeutralClaimChoosesANewNumberWhenRaced) {
    criar("Pacientes/Ana (2024-05)");
    int tentativas = 0;
    const auto destino = tomar_nome_neutro(cofre, "Pacientes", "2024-05", [&](const std::filesystem::path& caminho) {
        // Only the first attempt is raced. The rename into "Paciente 0001 (2024-05)" then fails
        // because that folder now exists, and the retry generates a new number, 0002, since 0001
        // is taken.
        if (++tentativas == 1) std::filesystem::create_directory(caminho);  // another protection got there first
        return renomear_sem_substituir(cofre / "Pacientes" / "Ana (2024-05)", caminho);
    });
    EXPECT_EQ(destino, cofre / "Pacientes" / "Paciente 0002 (2024-05)");
    // The racer's folder is left in place, and the source was moved only once.
    EXPECT_TRUE(std::filesystem::is_directory(cofre / "Pacientes" / "Paciente 0001 (2024-05)"));
    EXPECT_FALSE(std::filesystem::exists(cofre / "Pacientes" / "Ana (2024-05)"));
}

}  // namespace
}  // namespace quintara
