/*
 * Checks reading and writing single files in a vault. A vault is protected while a regular file
 * named .cofre-trancado.json sits at its root, and a protected vault needs the session key set by
 * definir_chave_sessao before reads and writes succeed. Encrypted content starts with QNCOFRE1 and
 * is 48 bytes longer than its text, and a write goes through a .salvando file beside its target.
 * The fixture makes a patient folder and turns Erro failures into "erro: " text, so outcomes
 * compare as strings.
 */
#include "apoio.hpp"

#include "cofre/arquivos.hpp"
#include "comum/erro.hpp"
#include "cripto/arquivo_cifrado.hpp"
#include "cripto/chave_sessao.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

namespace quintara {
namespace {

using teste::chave_de;
using teste::erro_de;

const std::string TRANCADO = "O cofre está trancado. Digite a senha para abrir.";
const std::string MAGICA = "QNCOFRE1";

class ArquivosCofre : public teste::ComAmbiente {
protected:
    // Every test starts with Pacientes/Ana present, so doc's parent folder exists.
    ArquivosCofre() { std::filesystem::create_directories(cofre / "Pacientes" / "Ana"); }

    // The marker is written as a regular file; the first test shows a folder of that name does not
    // protect the vault.
    void proteger() { teste::escrever_arquivo(cofre / ".cofre-trancado.json", "{}"); }

    std::string ler(const std::filesystem::path& caminho) {
        return erro_ou([&] { return ler_arquivo_cofre(cofre, caminho); });
    }

    std::string ler_texto(const std::filesystem::path& caminho) {
        return erro_ou([&] { return ler_texto_cofre(cofre, caminho); });
    }

    // Only Erro is caught: any other exception still fails the test instead of becoming text.
    std::string erro_ou(auto&& leitura) {
        try {
            return leitura();
        } catch (const Erro& erro) {
            return "erro: " + std::string(erro.what());
        }
    }

    const std::filesystem::path cofre = raiz.caminho() / "cofre";
    const std::filesystem::path doc = cofre / "Pacientes" / "Ana" / "x.md";
};

// A plain vault passes the open check with or without a key. Once the marker file exists, the
// check refuses until a key is set.
TEST_F(ArquivosCofre, PasswordStateFollowsTheFileAndTheKeyStore) {
    EXPECT_FALSE(cofre_tem_senha(cofre));
    EXPECT_EQ(erro_de([&] { exigir_cofre_aberto(cofre); }), "(sem erro)");
    definir_chave_sessao(chave_de(1));
    EXPECT_EQ(erro_de([&] { exigir_cofre_aberto(cofre); }), "(sem erro)") << "a plain vault is always open";
    // Clear the key, so the vault is locked when it becomes protected below.
    limpar_chave_sessao();

    std::filesystem::create_directory(cofre / ".cofre-trancado.json");
    EXPECT_FALSE(cofre_tem_senha(cofre)) << "a folder of that name does not count";
    std::filesystem::remove(cofre / ".cofre-trancado.json");
    proteger();
    EXPECT_TRUE(cofre_tem_senha(cofre));
    EXPECT_EQ(erro_de([&] { exigir_cofre_aberto(cofre); }), TRANCADO);
    definir_chave_sessao(chave_de(1));
    EXPECT_EQ(erro_de([&] { exigir_cofre_aberto(cofre); }), "(sem erro)");
}

// Bytes that include a NUL and 0xFF go to disk and come back unchanged, and no .salvando file is
// left after the write. Only the text read checks for UTF-8, and it keeps a leading byte-order
// mark.
TEST_F(ArquivosCofre, PlainVaultReadsAndWritesBytesUnchanged) {
    const std::string bytes = std::string("bin\0\xFF", 5);
    gravar_arquivo_cofre(cofre, doc, bytes);
    EXPECT_EQ(teste::ler_arquivo(doc), bytes);
    EXPECT_EQ(ler(doc), bytes);
    EXPECT_FALSE(std::filesystem::exists(cofre / "Pacientes" / "Ana" / "x.md.salvando"));
    EXPECT_EQ(ler_texto(doc), "erro: O documento não é um texto válido.");
    teste::escrever_arquivo(doc, "\xEF\xBB\xBFtexto");
    EXPECT_EQ(ler_texto(doc), "\xEF\xBB\xBFtexto") << "a byte-order mark stays part of the text";
}

// Without a key, a protected vault refuses plain and encrypted files alike. A refused write leaves
// the target's bytes as they were and leaves no temporary file.
TEST_F(ArquivosCofre, LockedProtectedVaultRefusesReadsAndWrites) {
    teste::escrever_arquivo(doc, "texto simples");
    const auto cifrado = cofre / "Pacientes" / "Ana" / "c.md";
    teste::escrever_arquivo(cifrado, cifrar_conteudo(chave_de(3), "segredo"));
    proteger();
    EXPECT_EQ(ler(doc), "erro: " + TRANCADO);
    EXPECT_EQ(ler(cifrado), "erro: " + TRANCADO);
    EXPECT_EQ(erro_de([&] { gravar_arquivo_cofre(cofre, doc, "novo"); }), TRANCADO);
    EXPECT_EQ(teste::ler_arquivo(doc), "texto simples");
    EXPECT_FALSE(std::filesystem::exists(cofre / "Pacientes" / "Ana" / "x.md.salvando"));
    // A missing file is reported as missing: the file is read before anything else.
    const auto falta = cofre / "Pacientes" / "Ana" / "falta.md";
    EXPECT_EQ(ler(falta), "erro: " + texto_do_sistema(ENOENT) + " (" + falta.string() + ")");
}

// A key opens the vault. Plain files read back unchanged and are not rewritten, while the next
// write stores the magic, with 48 bytes added to the text. Content made with another key reports
// damage and stays on disk. Bytes that decrypt correctly but are not UTF-8 still fail the text
// read.
TEST_F(ArquivosCofre, OpenProtectedVaultDecryptsAndEncryptsTheNextWrite) {
    teste::escrever_arquivo(doc, "cópia feita pelo usuário");
    proteger();
    definir_chave_sessao(chave_de(9));
    EXPECT_EQ(ler(doc), "cópia feita pelo usuário") << "a plain file is returned unchanged";
    EXPECT_EQ(teste::ler_arquivo(doc), "cópia feita pelo usuário") << "reading never rewrites";

    gravar_arquivo_cofre(cofre, doc, "versão nova");
    const std::string guardado = teste::ler_arquivo(doc);
    EXPECT_TRUE(guardado.starts_with(MAGICA));
    EXPECT_EQ(guardado.size(), std::string("versão nova").size() + 48);
    EXPECT_EQ(decifrar_conteudo(chave_de(9), guardado), "versão nova");
    EXPECT_EQ(ler_texto(doc), "versão nova");

    teste::escrever_arquivo(doc, cifrar_conteudo(chave_de(8), "de outro cofre"));
    EXPECT_EQ(ler(doc), "erro: Arquivo danificado ou de outro cofre.");
    EXPECT_EQ(teste::ler_arquivo(doc).size(), std::string("de outro cofre").size() + 48) << "left untouched";
    teste::escrever_arquivo(doc, cifrar_conteudo(chave_de(9), "\xFF\xFE"));
    EXPECT_EQ(ler_texto(doc), "erro: O documento não é um texto válido.");
}

// 47 bytes fall one short of the 48 an encrypted write adds even to an empty text, so they read as
// plain despite the magic. 48 bytes with the magic are treated as encrypted whatever the vault's
// state. In a protected vault, the lock applies before any check of the content.
TEST_F(ArquivosCofre, MagicEdgesDecideByContentAlone) {
    const std::string com_47 = MAGICA + std::string(39, 'x'), com_48 = MAGICA + std::string(40, 'x');
    teste::escrever_arquivo(doc, com_47);
    EXPECT_EQ(ler(doc), com_47) << "47 bytes with the magic are plain";
    teste::escrever_arquivo(doc, com_48);
    EXPECT_EQ(ler(doc), "erro: " + TRANCADO) << "48 bytes with the magic count as encrypted, even in a plain vault";
    definir_chave_sessao(chave_de(2));
    // With a key, the 40 "x" bytes after the magic fail to decrypt.
    EXPECT_EQ(ler(doc), "erro: Arquivo danificado ou de outro cofre.");
    limpar_chave_sessao();

    proteger();
    teste::escrever_arquivo(doc, com_47);
    EXPECT_EQ(ler(doc), "erro: " + TRANCADO) << "plain, yet behind the gate of a locked vault";
    definir_chave_sessao(chave_de(2));
    EXPECT_EQ(ler(doc), com_47);
}

// A write into a missing patient folder fails without creating that folder, and a target naming
// ".." is refused as invalid.
TEST_F(ArquivosCofre, WriteFailuresLeaveTheTargetAsItWas) {
    EXPECT_NE(erro_de([&] { gravar_arquivo_cofre(cofre, cofre / "Pacientes" / "Bia" / "x.md", "x"); }), "(sem erro)");
    EXPECT_FALSE(std::filesystem::exists(cofre / "Pacientes" / "Bia"));
    EXPECT_EQ(erro_de([&] { gravar_arquivo_cofre(cofre, cofre / "Pacientes" / "..", "x"); }), "Arquivo inválido.");

    // The rename fails: the target keeps its bytes, the temporary file holds the new ones, and
    // the next good write consumes it.
    gravar_arquivo_cofre(cofre, doc, "antigo");
    const auto temporario = cofre / "Pacientes" / "Ana" / "x.md.salvando";
    std::filesystem::remove(doc);
    // A folder with something inside now stands at the target's name, so moving the temporary file
    // over it fails.
    std::filesystem::create_directories(doc / "dentro");
    EXPECT_NE(erro_de([&] { gravar_arquivo_cofre(cofre, doc, "novo"); }), "(sem erro)");
    EXPECT_EQ(teste::ler_arquivo(temporario), "novo");
    std::filesystem::remove_all(doc);
    // This write overwrites the leftover .salvando file and renames it, leaving no temporary file
    // behind.
    gravar_arquivo_cofre(cofre, doc, "de novo");
    EXPECT_EQ(teste::ler_arquivo(doc), "de novo");
    EXPECT_FALSE(std::filesystem::exists(temporario));
}

}  // namespace
}  // namespace quintara
