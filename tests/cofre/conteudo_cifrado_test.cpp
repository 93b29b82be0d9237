#include "cofre/senha_de_teste.hpp"

#include "cofre/arquivos.hpp"
#include "cofre/caminhos.hpp"
#include "cofre/conteudo_cifrado.hpp"
#include "cofre/trava_de_escrita.hpp"
#include "comum/erro.hpp"
#include "cripto/arquivo_cifrado.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace quintara {
namespace {

using teste::abrir_pelo_formato;
using teste::erro_de;
using teste::selado;

class ConteudoCifrado : public teste::ComSenha {
protected:
    ConteudoCifrado() { teste::escrever_arquivo(arquivo_de_senha(), "{}"); }  // only its presence counts here

    void escrever(const std::string& relativo, std::string_view bytes) {
        teste::escrever_arquivo(cofre / relativo, bytes);
    }

    const Chave chave = teste::chave_de(7);
};

// Which files the pass covers: the documents of every kind and the records, under the two
// patient areas and the history; nothing else.
TEST_F(ConteudoCifrado, SealsExactlyTheManagedFilesAndEachOpensToItsBytes) {
    const std::vector<std::pair<std::string, bool>> arquivos = {
        {"Pacientes/Ana (2024-05)/Anamnese.md", true},
        {"Pacientes/Ana (2024-05)/.cofre.json", true},
        {"Pacientes/Ana (2024-05)/Exame.PDF", true},
        {"Pacientes/Ana (2024-05)/anexos/foto.Jpeg", true},
        {"Pacientes/Ana (2024-05)/Sessões/2024-05-02/Evolução.md", true},
        {"Pacientes/Ana (2024-05)/a.png", true},
        {"Pacientes/Ana (2024-05)/b.jpg", true},
        {"Pacientes/Ana (2024-05)/c.webp", true},
        {"Pacientes/Ana (2024-05)/d.GIF", true},
        {"Pacientes/solto.md", true},
        {"Encerrados/Bia (2023-01)/Alta.md", true},
        {".historico/Pacientes/Ana (2024-05)/Anamnese.md/2024-05-01_10-00-00.md", true},
        {"Pacientes/Ana (2024-05)/notas.txt", false},
        {"Pacientes/Ana (2024-05)/Alta.md.salvando", false},  // a failed write's leftover
        {"Pacientes/Ana (2024-05)/md", false},
        {"Modelos/Meus modelos/Modelo.md", false},
        {"Modelos/Meus modelos/.cofre.json", false},
        {"LEIA-ME.md", false},
        {"solto.md", false},
        {".lixeira/2024-01-01_00-00-00/Pacientes/x.md", false},
    };
    std::map<std::string, std::string> originais;
    for (const auto& [relativo, coberto] : arquivos) {
        originais[relativo] = "conteúdo de " + relativo + std::string("\0\xFF", 2);
        escrever(relativo, originais[relativo]);
    }
    EXPECT_EQ(cifrar_arquivos_cofre(cofre, chave), 12u);
    for (const auto& [relativo, coberto] : arquivos) {
        const std::string agora = teste::ler_arquivo(cofre / relativo);
        if (!coberto) {
            EXPECT_EQ(agora, originais[relativo]) << relativo << " must stay as it was";
            continue;
        }
        EXPECT_EQ(agora.size(), originais[relativo].size() + 48) << relativo;
        EXPECT_EQ(abrir_pelo_formato(chave, agora), originais[relativo]) << relativo;
    }
    // A second pass finds nothing left to seal and rewrites nothing.
    const auto antes = teste::fotografar(cofre);
    EXPECT_EQ(cifrar_arquivos_cofre(cofre, chave), 0u);
    EXPECT_EQ(teste::fotografar(cofre), antes);
}

// The recognition rule decides, by length and magic alone: anything shorter than 48 bytes is
// plain, even when it starts with the magic; 48 bytes with the magic count as sealed even when
// they would not open.
TEST_F(ConteudoCifrado, RecognisesTheSealedFormByLengthAndMagic) {
    const std::string magica = teste::MAGICA;
    const std::vector<std::pair<std::string, bool>> casos = {
        {"", false},
        {magica, false},
        {magica + std::string(39, 'x'), false},      // 47 bytes
        {magica + std::string(40, 'x'), true},       // 48 bytes that open under no key
        {"qncofre1" + std::string(60, 'x'), false},  // the magic is exact
        {"xQNCOFRE1" + std::string(60, 'x'), false},
    };
    for (std::size_t i = 0; i < casos.size(); ++i) escrever("Pacientes/A/" + std::to_string(i) + ".md", casos[i].first);
    cifrar_arquivos_cofre(cofre, chave);
    for (std::size_t i = 0; i < casos.size(); ++i) {
        const std::string agora = teste::ler_arquivo(cofre / "Pacientes/A" / (std::to_string(i) + ".md"));
        if (casos[i].second) {
            EXPECT_EQ(agora, casos[i].first) << i << ": left as it was";
        } else {
            EXPECT_EQ(abrir_pelo_formato(chave, agora), casos[i].first) << i << ": sealed";
        }
    }
    EXPECT_EQ(teste::ler_arquivo(cofre / "Pacientes/A/0.md").size(), 48u) << "an empty file seals to 48 bytes";
}

TEST_F(ConteudoCifrado, LinksAreFollowedWhereverTheyLead) {
    teste::PastaTemporaria fora;
    teste::escrever_arquivo(fora.caminho() / "alheio.md", "de outra pasta");
    teste::escrever_arquivo(fora.caminho() / "pasta/alheio.md", "de outra pasta");
    escrever("Pacientes/A/x.md", "dentro");
    std::filesystem::create_symlink(fora.caminho() / "alheio.md", cofre / "Pacientes/A/link.md");
    std::filesystem::create_directory_symlink(fora.caminho() / "pasta", cofre / "Pacientes/A/pasta-de-fora");
    std::filesystem::create_directory_symlink(cofre / "Pacientes", cofre / "Pacientes/A/ciclo");
    std::filesystem::create_symlink(fora.caminho() / "nada.md", cofre / "Pacientes/A/quebrado.md");

    EXPECT_EQ(cifrar_arquivos_cofre(cofre, chave), 3u) << "the cycle ends, the link to nowhere is skipped";
    // A folder reached through a link is sealed where it lies; a file link is replaced, as a save
    // through that path replaces it, by the sealed file, and what it pointed at is not written.
    EXPECT_EQ(abrir_pelo_formato(chave, teste::ler_arquivo(fora.caminho() / "pasta/alheio.md")), "de outra pasta");
    EXPECT_FALSE(std::filesystem::is_symlink(cofre / "Pacientes/A/link.md"));
    EXPECT_EQ(abrir_pelo_formato(chave, teste::ler_arquivo(cofre / "Pacientes/A/link.md")), "de outra pasta");
    EXPECT_EQ(teste::ler_arquivo(fora.caminho() / "alheio.md"), "de outra pasta");
    EXPECT_EQ(abrir_pelo_formato(chave, teste::ler_arquivo(cofre / "Pacientes/A/x.md")), "dentro");

    decifrar_arquivos_cofre(cofre, chave);
    EXPECT_EQ(teste::ler_arquivo(fora.caminho() / "pasta/alheio.md"), "de outra pasta");
    EXPECT_EQ(teste::ler_arquivo(cofre / "Pacientes/A/link.md"), "de outra pasta");
}

// Sealings that go wrong, as the read-back check must catch them.
std::string selar_outro_texto(const Chave& chave, std::string_view texto) {
    return cifrar_conteudo(chave, std::string(texto) + "!");
}
std::string selar_estragado(const Chave& chave, std::string_view texto) {
    std::string selado = cifrar_conteudo(chave, texto);
    selado[40] = static_cast<char>(selado[40] ^ 1);
    return selado;
}

class SelagemTrocada {
public:
    explicit SelagemTrocada(Selagem selagem) { trocar_selagem(selagem); }
    ~SelagemTrocada() { trocar_selagem(nullptr); }
};

TEST_F(ConteudoCifrado, ASealingThatDoesNotOpenBackStopsThePassAndTouchesNothing) {
    const std::vector<std::pair<Selagem, std::string>> casos = {
        {&selar_outro_texto, "Conferência falhou em Pacientes/A/x.md; nada foi perdido."},
        {&selar_estragado, "Arquivo danificado ou de outro cofre."},
    };
    for (const auto& [selagem, frase] : casos) {
        escrever("Pacientes/A/x.md", "texto clínico");
        const auto antes = teste::fotografar(cofre);
        {
            const SelagemTrocada trocada(selagem);
            EXPECT_EQ(erro_de([&] { cifrar_arquivos_cofre(cofre, chave); }), frase);
        }
        EXPECT_EQ(teste::fotografar(cofre), antes);
    }
}

// The pass stops where it failed: files before it stay sealed, the failing one and those after
// it stay plain.
// A failing sealing stops the pass in the batch it belongs to: the batches before it stay
// sealed, nothing of its own batch is replaced, and the next pass finishes the rest.
TEST_F(ConteudoCifrado, AStoppedPassLeavesEachFileWholeAndTheNextPassFinishes) {
    constexpr int TOTAL = 200;  // more than one batch of files
    for (int i = 0; i < TOTAL; ++i) escrever("Pacientes/A/" + std::to_string(i) + ".md", "doc " + std::to_string(i));
    static std::atomic<int> selagens;
    selagens = 0;
    auto estraga_uma_tardia = +[](const Chave& k, std::string_view texto) {
        return ++selagens == 180 ? selar_outro_texto(k, texto) : cifrar_conteudo(k, texto);
    };
    {
        const SelagemTrocada trocada(estraga_uma_tardia);
        EXPECT_NE(erro_de([&] { cifrar_arquivos_cofre(cofre, chave); }), "(sem erro)");
    }
    int selados = 0;
    for (int i = 0; i < TOTAL; ++i) {
        const std::string agora = teste::ler_arquivo(cofre / "Pacientes/A" / (std::to_string(i) + ".md"));
        const std::string texto = "doc " + std::to_string(i);
        if (selado(agora)) {
            ++selados;
            EXPECT_EQ(abrir_pelo_formato(chave, agora), texto);
        } else {
            EXPECT_EQ(agora, texto);
        }
    }
    EXPECT_GT(selados, 0);
    EXPECT_LT(selados, 180);
    EXPECT_EQ(listar_temporarios_cofre(cofre), std::vector<std::filesystem::path>());
    EXPECT_EQ(cifrar_arquivos_cofre(cofre, chave), static_cast<std::uint64_t>(TOTAL - selados));
}

// Without the password file nothing may be sealed: its key would be gone with the process.
TEST_F(ConteudoCifrado, StopsWhenThePasswordFileIsGone) {
    escrever("Pacientes/A/x.md", "texto");
    auto apaga_a_senha = +[](const Chave& k, std::string_view texto) {
        std::filesystem::remove(std::filesystem::path(std::getenv("COFRE_TESTE_SENHA")));
        return cifrar_conteudo(k, texto);
    };
    ::setenv("COFRE_TESTE_SENHA", arquivo_de_senha().c_str(), 1);
    {
        const SelagemTrocada trocada(apaga_a_senha);
        EXPECT_EQ(erro_de([&] { cifrar_arquivos_cofre(cofre, chave); }), "Arquivo da senha do cofre não encontrado.");
    }
    ::unsetenv("COFRE_TESTE_SENHA");
    EXPECT_EQ(teste::ler_arquivo(cofre / "Pacientes/A/x.md"), "texto");
}

// A save that arrives while the pass is sealing a file waits for the replacement and lands
// after it, instead of being overwritten by the sealing of the text it replaced.
TEST_F(ConteudoCifrado, ASaveDuringTheSealingOfItsFileIsNotLost) {
    const std::filesystem::path doc = cofre / "Pacientes/A/x.md";
    escrever("Pacientes/A/x.md", "versão antiga");
    definir_chave_sessao(chave);
    static std::thread* salvador;
    static std::atomic<bool> salvo;
    static std::filesystem::path alvo, pasta;
    alvo = doc, pasta = cofre, salvo = false;
    auto salvar_no_meio = +[](const Chave& k, std::string_view texto) {
        salvador = new std::thread([] {
            gravar_arquivo_cofre(pasta, alvo, "versão nova");
            salvo = true;
        });
        // Room for an unguarded save to land before the replacement, as it would without the lock.
        for (int i = 0; i < 50 && !salvo; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return cifrar_conteudo(k, texto);
    };
    {
        const SelagemTrocada trocada(salvar_no_meio);
        cifrar_arquivos_cofre(cofre, chave);
    }
    salvador->join();
    delete salvador;
    EXPECT_EQ(abrir_pelo_formato(chave, teste::ler_arquivo(doc)), "versão nova");
}

TEST_F(ConteudoCifrado, DecryptingOpensEverySealedFileAndLeavesPlainOnes) {
    const std::map<std::string, std::string> arquivos = {
        {"Pacientes/A/a.md", "alfa"},
        {"Pacientes/A/.cofre.json", "{\"criado_em\": \"\"}"},
        {"Encerrados/B/b.png", std::string("\x89PNG\0", 5)},
        {".historico/Pacientes/A/a.md/2024-01-01_00-00-00.md", "versão"},
    };
    for (const auto& [relativo, bytes] : arquivos) escrever(relativo, cifrar_conteudo(chave, bytes));
    escrever("Pacientes/A/plano.md", "já em claro");
    escrever("Modelos/Meus modelos/m.md", cifrar_conteudo(chave, "modelo"));  // not the pass's business
    const std::string modelo = teste::ler_arquivo(cofre / "Modelos/Meus modelos/m.md");

    decifrar_arquivos_cofre(cofre, chave);
    for (const auto& [relativo, bytes] : arquivos) EXPECT_EQ(teste::ler_arquivo(cofre / relativo), bytes) << relativo;
    EXPECT_EQ(teste::ler_arquivo(cofre / "Pacientes/A/plano.md"), "já em claro");
    EXPECT_EQ(teste::ler_arquivo(cofre / "Modelos/Meus modelos/m.md"), modelo);
}

TEST_F(ConteudoCifrado, DecryptingStopsAtAFileOfAnotherKeyNamingIt) {
    escrever("Pacientes/A/a.md", cifrar_conteudo(chave, "alfa"));
    escrever("Pacientes/A/b.md", cifrar_conteudo(teste::chave_de(9), "de outro cofre"));
    const std::string alheio = teste::ler_arquivo(cofre / "Pacientes/A/b.md");
    EXPECT_EQ(erro_de([&] { decifrar_arquivos_cofre(cofre, chave); }),
              "Arquivo danificado ou de outro cofre. (Pacientes/A/b.md)");
    EXPECT_EQ(teste::ler_arquivo(cofre / "Pacientes/A/b.md"), alheio);
}

// Every write of a vault file takes the write lock: while it is held elsewhere, a save waits.
TEST_F(ConteudoCifrado, SavesWaitForTheWriteLock) {
    const std::filesystem::path doc = cofre / "Pacientes/A/x.md";
    escrever("Pacientes/A/x.md", "antes");
    definir_chave_sessao(chave);
    std::atomic<bool> salvo = false;
    std::thread salvador;
    {
        const auto trava = travar_escritas_do_cofre();
        salvador = std::thread([&] {
            gravar_arquivo_cofre(cofre, doc, "depois");
            salvo = true;
        });
        for (int i = 0; i < 50 && !salvo; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(teste::ler_arquivo(doc), "antes");
    }
    salvador.join();
    EXPECT_EQ(abrir_pelo_formato(chave, teste::ler_arquivo(doc)), "depois");
}

}  // namespace
}  // namespace quintara
