/*
 * Tests the file helpers around atomic saving. gravar_atomico writes to a ".salvando" file beside
 * the target and renames it over the target. The tests cover replacing content, reusing a stale
 * temporary, failures that keep old content, refused names, and concurrent writers who each hold
 * an exclusive flock on the temporary. apagar_temporario_largado may delete only an unlocked
 * regular file. Further tests check ler_arquivo_inteiro's error texts and FIFO case, and the
 * no-replace rename and exclusive-create helpers.
 */
#include "apoio.hpp"

#include "comum/arquivo.hpp"
#include "comum/descritor.hpp"
#include "comum/erro.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace quintara {
namespace {

TEST(GravarAtomico, CreatesAndReplacesWithoutLeavingTheTemporaryFile) {
    teste::PastaTemporaria pasta;
    const auto alvo = pasta.caminho() / "doc.md";
    gravar_atomico(alvo, "primeiro");
    EXPECT_EQ(teste::ler_arquivo(alvo), "primeiro");
    // The 16-byte literal holds an embedded NUL, passed with its length, so this checks the
    // content is written as bytes and not cut at the zero.
    gravar_atomico(alvo, std::string("segundo\0com zero", 16));
    EXPECT_EQ(teste::ler_arquivo(alvo), std::string("segundo\0com zero", 16));
    // Empty content leaves an empty file, not a missing one.
    gravar_atomico(alvo, "");
    EXPECT_EQ(teste::ler_arquivo(alvo), "");
    EXPECT_FALSE(std::filesystem::exists(caminho_temporario(alvo)));
    // The temporary is the target's file name plus ".salvando", in the same folder.
    EXPECT_EQ(caminho_temporario(alvo).filename(), "doc.md.salvando");
}

TEST(GravarAtomico, ReusesALeftoverTemporaryFile) {
    teste::PastaTemporaria pasta;
    const auto alvo = pasta.caminho() / "doc.md";
    // The leftover is longer than "novo", so reading back exactly "novo" shows the temporary is
    // truncated before reuse, not overwritten in place.
    teste::escrever_arquivo(caminho_temporario(alvo), "sobra de uma falha antiga, mais longa");
    gravar_atomico(alvo, "novo");
    EXPECT_EQ(teste::ler_arquivo(alvo), "novo");
    EXPECT_FALSE(std::filesystem::exists(caminho_temporario(alvo)));
}

TEST(GravarAtomico, FailureKeepsTheOldContentAndReportsTheSystemText) {
    teste::PastaTemporaria pasta;
    const auto alvo = pasta.caminho() / "sub" / "doc.md";
    EXPECT_THROW(gravar_atomico(alvo, "x"), Erro);  // no such folder

    std::filesystem::create_directory(pasta.caminho() / "sub");
    gravar_atomico(alvo, "antigo");
    if (::geteuid() != 0) {  // root ignores folder permissions
        std::filesystem::permissions(pasta.caminho() / "sub", std::filesystem::perms::owner_read |
                                                                  std::filesystem::perms::owner_exec);
        EXPECT_THROW(gravar_atomico(alvo, "novo"), Erro);
        // Full permissions come back so the later checks and the folder's cleanup can reach it.
        std::filesystem::permissions(pasta.caminho() / "sub", std::filesystem::perms::owner_all);
    }
    // The target's name held by a folder: the rename fails and the folder is untouched.
    const auto ocupado = pasta.caminho() / "ocupado";
    std::filesystem::create_directories(ocupado / "dentro");
    try {
        // The target name is held by a non-empty folder; the error text must name the path.
        gravar_atomico(ocupado, "x");
        FAIL() << "expected a failure";
    } catch (const Erro& erro) {
        EXPECT_NE(std::string(erro.what()).find("ocupado"), std::string::npos) << erro.what();
    }
    EXPECT_TRUE(std::filesystem::is_directory(ocupado / "dentro"));
    EXPECT_EQ(teste::ler_arquivo(alvo), "antigo");
}

TEST(GravarAtomico, APathWithoutAFileNameIsRefused) {
    teste::PastaTemporaria pasta;
    // "..", "." and an empty last component all lack a file name; each must throw "Arquivo
    // inválido." before anything is created, as checked after the loop.
    for (const auto& alvo : {pasta.caminho() / "..", pasta.caminho() / ".", pasta.caminho() / ""}) {
        try {
            gravar_atomico(alvo, "x");
            FAIL() << alvo;
        } catch (const Erro& erro) {
            EXPECT_STREQ(erro.what(), "Arquivo inválido.");
        }
    }
    EXPECT_TRUE(std::filesystem::is_empty(pasta.caminho()));
}

// Two writers of one target never write into the same temporary file at once: a reader only
// ever sees one writer's bytes whole.
TEST(GravarAtomico, ConcurrentWritersOfOneTargetNeverMixTheirBytes) {
    teste::PastaTemporaria pasta;
    const auto alvo = pasta.caminho() / "doc.md";
    // Starting with 200000 'a's means the reader always finds a full-length file, even before
    // either writer renames.
    gravar_atomico(alvo, std::string(200000, 'a'));
    std::atomic<bool> misturado{false}, falhou{false}, fim{false};
    auto escritor = [&](char letra) {
        const std::string bytes(200000, letra);
        try {
            for (int i = 0; i < 40; ++i) gravar_atomico(alvo, bytes);
        } catch (const Erro&) {
            falhou = true;  // the other writer renamed our temporary file away
        }
    };
    std::thread leitor([&] {
        while (!fim) {
            const std::string visto = teste::ler_arquivo(alvo);
            // The size test comes first, so front() is only read on a 200000-byte file; a short
            // read or two letters marks a mixed write.
            if (visto.size() != 200000 || visto.find_first_not_of(visto.front()) != std::string::npos) misturado = true;
        }
    });
    std::thread a(escritor, 'a'), b(escritor, 'b');
    a.join();
    b.join();
    // `fim` is set only after both writers have joined, so the reader watches the whole writing
    // period.
    fim = true;
    leitor.join();
    EXPECT_FALSE(misturado);
    EXPECT_FALSE(falhou);
    EXPECT_FALSE(std::filesystem::exists(caminho_temporario(alvo)));
}

// A leftover goes unless a writer holds its turn: that one is a write in flight, and finishes.
// Folders and links of that name are no leftovers.
TEST(ApagarTemporarioLargado, DeletesOnlyWhatNoWriterHolds) {
    teste::PastaTemporaria pasta;
    const auto alvo = pasta.caminho() / "doc.md";
    const auto temporario = caminho_temporario(alvo);
    gravar_atomico(alvo, "salvo");

    teste::escrever_arquivo(temporario, "texto simples de uma gravação interrompida");
    // An unlocked regular file at the temporary name is a leftover: it is deleted and true is
    // returned; a second call finds nothing and returns false.
    EXPECT_TRUE(apagar_temporario_largado(temporario));
    EXPECT_FALSE(std::filesystem::exists(temporario));
    EXPECT_FALSE(apagar_temporario_largado(temporario)) << "nothing there";
    EXPECT_EQ(teste::ler_arquivo(alvo), "salvo");

    {
        // A writer between filling the file and renaming it, holding the turn as gravar_atomico does.
        Descritor escritor(::open(temporario.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
        ASSERT_EQ(::flock(escritor.get(), LOCK_EX), 0);
        ASSERT_EQ(::write(escritor.get(), "novo", 4), 4);
        // The exclusive lock marks a write in flight: the call leaves the file and returns false,
        // and the rename still succeeds.
        EXPECT_FALSE(apagar_temporario_largado(temporario));
        EXPECT_EQ(::rename(temporario.c_str(), alvo.c_str()), 0) << "the write in flight completes";
    }
    // The descriptor closed at the end of the block, so the lock is gone and the renamed content
    // is in place.
    EXPECT_EQ(teste::ler_arquivo(alvo), "novo");

    // A folder at the temporary name is not a leftover: false, and its content stays.
    std::filesystem::create_directories(temporario / "dentro");
    EXPECT_FALSE(apagar_temporario_largado(temporario));
    EXPECT_TRUE(std::filesystem::is_directory(temporario / "dentro"));
    std::filesystem::remove_all(temporario);
    // A link at the temporary name pointing at the target stays too, and the target's bytes are
    // untouched.
    std::filesystem::create_symlink(alvo, temporario);
    EXPECT_FALSE(apagar_temporario_largado(temporario));
    EXPECT_TRUE(std::filesystem::is_symlink(temporario));
    EXPECT_EQ(teste::ler_arquivo(alvo), "novo");
}

// Deleting leftovers while a writer saves again and again never makes one of its saves fail:
// the writer finds its file gone only before it has the turn, and then starts afresh.
TEST(ApagarTemporarioLargado, WritesGoingOnMeanwhileAllComplete) {
    teste::PastaTemporaria pasta;
    const auto alvo = pasta.caminho() / "doc.md";
    std::atomic<bool> fim{false};
    std::thread faxina([&] {
        while (!fim) apagar_temporario_largado(caminho_temporario(alvo));
    });
    int falhas = 0;
    std::string ultimo;
    // 400 saves, each failure counted and reported; the loop stops after more than three failures
    // to limit the output.
    for (int i = 0; i < 400; ++i) {
        ultimo = "versão " + std::to_string(i);
        try {
            gravar_atomico(alvo, ultimo);
        } catch (const Erro& erro) {
            ++falhas;
            ADD_FAILURE() << erro.what();
        }
        if (falhas > 3) break;
    }
    fim = true;
    faxina.join();
    EXPECT_EQ(falhas, 0);
    // The target holds the last version saved, so no save was lost to the cleaner.
    EXPECT_EQ(teste::ler_arquivo(alvo), ultimo);
}

TEST(LerArquivoInteiro, ReadsBytesAndReportsTheSystemText) {
    teste::PastaTemporaria pasta;
    const std::string bytes = std::string("com\0zero", 8) + std::string(100000, 'x');
    teste::escrever_arquivo(pasta.caminho() / "a.bin", bytes);
    EXPECT_EQ(ler_arquivo_inteiro(pasta.caminho() / "a.bin"), bytes);
    teste::escrever_arquivo(pasta.caminho() / "vazio", "");
    EXPECT_EQ(ler_arquivo_inteiro(pasta.caminho() / "vazio"), "");

    // A missing file gives ENOENT and a folder EISDIR; the message is the system text for that
    // code followed by the path in parentheses.
    const std::pair<std::filesystem::path, int> falhas[] = {
        {pasta.caminho() / "falta.md", ENOENT},
        {pasta.caminho(), EISDIR},
    };
    for (const auto& [caminho, codigo] : falhas) {
        try {
            ler_arquivo_inteiro(caminho);
            FAIL() << caminho;
        } catch (const Erro& erro) {
            EXPECT_EQ(std::string(erro.what()), texto_do_sistema(codigo) + " (" + caminho.string() + ")");
        }
    }
    // A FIFO with a document's name does not hold the reader.
    const auto fifo = pasta.caminho() / "fila.md";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Reading the FIFO returns empty content at once instead of waiting for a writer.
    EXPECT_EQ(ler_arquivo_inteiro(fifo), "");
}

TEST(NomesNovos, RenameNeverReplacesAndClaimsAreExclusive) {
    teste::PastaTemporaria pasta;
    const auto a = pasta.caminho() / "a", b = pasta.caminho() / "b", vazia = pasta.caminho() / "vazia";
    std::filesystem::create_directories(a / "dentro");
    std::filesystem::create_directory(vazia);
    teste::escrever_arquivo(b, "b");

    // The rename refuses any existing destination, file or empty folder, returns false and leaves
    // both sides as they were.
    EXPECT_FALSE(renomear_sem_substituir(a, b));      // a file is there
    EXPECT_FALSE(renomear_sem_substituir(a, vazia));  // an empty folder counts too
    EXPECT_TRUE(std::filesystem::is_directory(a / "dentro"));
    EXPECT_EQ(teste::ler_arquivo(b), "b");

    EXPECT_TRUE(renomear_sem_substituir(a, pasta.caminho() / "c"));
    EXPECT_TRUE(std::filesystem::is_directory(pasta.caminho() / "c" / "dentro"));
    // A missing source throws instead of returning false.
    EXPECT_THROW(renomear_sem_substituir(a, pasta.caminho() / "d"), Erro);  // a is gone

    // criar_pasta_nova: true when created, false when the name is taken by a folder or a file, and
    // a throw when the parent is missing.
    EXPECT_TRUE(criar_pasta_nova(pasta.caminho() / "p"));
    EXPECT_FALSE(criar_pasta_nova(pasta.caminho() / "p"));
    EXPECT_FALSE(criar_pasta_nova(b));
    EXPECT_THROW(criar_pasta_nova(pasta.caminho() / "x" / "y"), Erro);

    EXPECT_TRUE(criar_arquivo_novo(pasta.caminho() / "n.md"));
    EXPECT_EQ(teste::ler_arquivo(pasta.caminho() / "n.md"), "");
    // criar_arquivo_novo returns false for a taken name and leaves the existing file's bytes
    // alone.
    EXPECT_FALSE(criar_arquivo_novo(pasta.caminho() / "n.md"));
    EXPECT_FALSE(criar_arquivo_novo(b));
    EXPECT_EQ(teste::ler_arquivo(b), "b");
    // A dangling link still holds its name.
    std::filesystem::create_symlink(pasta.caminho() / "nada", pasta.caminho() / "ligacao");
    // The dangling link counts as taken, and the call does not follow it to create "nada".
    EXPECT_FALSE(criar_arquivo_novo(pasta.caminho() / "ligacao"));
    EXPECT_FALSE(std::filesystem::exists(pasta.caminho() / "nada"));
}

}  // namespace
}  // namespace quintara
