/*
 * Tests the steps that take images offered by a paste or a drop to the editor. The steps list the
 * addresses in a clipboard or drag target, keep only local file addresses decoded to paths, filter
 * them by image extension, and choose which clipboard target to read. Another step reads a file
 * under a size cap, and a last one merges the results for each image into one answer. Each test
 * calls one step with literal inputs, except the reading test, which makes a real file, a pipe and
 * a folder in a temporary folder.
 */
#include "host/imagens_oferecidas.hpp"

#include "apoio.hpp"
#include "comum/arquivo.hpp"
#include "pagina/imagens.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace quintara {
namespace {

using teste::erro_de;
using teste::escrever_arquivo;
using teste::PastaTemporaria;
using Lista = std::vector<std::string>;

TEST(ImagensOferecidas, TheAddressesOfAListOrOfAFileManagersCopyInTheirOrder) {
    struct Caso {
        std::string_view alvo;
        std::string_view conteudo;
        Lista enderecos;
    };
    // A plain list accepts CRLF and skips comment and blank lines. The copied-files form needs a
    // copy or cut first line, which is dropped. Any other target gives nothing.
    const Caso casos[] = {
        {LISTA_DE_ENDERECOS, "file:///a.png\r\nfile:///b.png\r\n", {"file:///a.png", "file:///b.png"}},
        {LISTA_DE_ENDERECOS, "# comentário\nfile:///a.png\n\nfile:///b.png", {"file:///a.png", "file:///b.png"}},
        {ARQUIVOS_COPIADOS, "copy\nfile:///b.png\nfile:///a.png", {"file:///b.png", "file:///a.png"}},
        {ARQUIVOS_COPIADOS, "cut\nfile:///a.png\n", {"file:///a.png"}},
        // Without the file manager's first line it is not its list.
        {ARQUIVOS_COPIADOS, "file:///a.png\nfile:///b.png", {}},
        {ARQUIVOS_COPIADOS, "", {}},
        {"UTF8_STRING", "file:///a.png", {}},
    };
    for (const Caso& caso : casos) {
        EXPECT_EQ(enderecos_oferecidos(caso.alvo, caso.conteudo), caso.enderecos) << caso.conteudo;
    }
}

TEST(ImagensOferecidas, OnlyFileAddressesOfThisComputerNameAFile) {
    struct Caso {
        std::string_view endereco;
        std::optional<std::filesystem::path> arquivo;
    };
    // Percent escapes are decoded, multibyte UTF-8 included, and localhost counts as this
    // computer. Another host, another scheme, or a bare path gives no file.
    const Caso casos[] = {
        {"file:///home/ana/Foto%20da%20ferida.png", "/home/ana/Foto da ferida.png"},
        {"file://localhost/tmp/a.png", "/tmp/a.png"},
        {"file:///tmp/Ma%C3%A7%C3%A3.jpg", "/tmp/Maçã.jpg"},
        {"file://outro-computador/tmp/a.png", std::nullopt},
        {"https://exemplo.com/a.png", std::nullopt},
        {"smb://servidor/a.png", std::nullopt},
        {"/tmp/a.png", std::nullopt},
        {"a.png", std::nullopt},
        // An escaped separator or NUL would name another file than the one shown.
        {"file:///tmp/a%2F..%2Fb.png", std::nullopt},
        {"file:///tmp/a%00.png", std::nullopt},
    };
    for (const Caso& caso : casos) {
        EXPECT_EQ(arquivo_local(caso.endereco), caso.arquivo) << caso.endereco;
    }
}

TEST(ImagensOferecidas, TheImageFilesAreTheLocalFilesOfAnImageTypeInTheOrderOffered) {
    // Entries are kept by extension, with case ignored as for C.JPG, in the order given. Text
    // files, names without an extension, remote addresses and folders are dropped.
    const Lista enderecos = {"file:///tmp/b.png",       "file:///tmp/notas.txt", "file:///tmp/C.JPG",
                             "https://exemplo.com/d.png", "file:///tmp/e.bmp",     "file:///tmp/sem-extensao",
                             "file:///tmp/a.webp",       "file:///tmp/pasta/"};
    const std::vector<std::filesystem::path> esperados = {"/tmp/b.png", "/tmp/C.JPG", "/tmp/e.bmp", "/tmp/a.webp"};
    EXPECT_EQ(arquivos_de_imagem(enderecos), esperados);
    EXPECT_TRUE(arquivos_de_imagem({"file:///tmp/relatorio.pdf", "file:///tmp/x.md"}).empty());
}

// What a drag of this program carries (an image moved within the text) is never taken, even a
// local image file's address.
TEST(ImagensOferecidas, ADropTakesTheImageFilesOfADragFromAnotherProgramOnly) {
    const std::string_view lista = "file:///tmp/ferida.png\r\nfile:///tmp/notas.txt\r\nfile:///tmp/raio%20x.jpg\r\n";
    const std::vector<std::filesystem::path> esperados = {"/tmp/ferida.png", "/tmp/raio x.jpg"};
    // Non-image entries drop out, and %20 decodes to a space in the path.
    EXPECT_EQ(arquivos_soltos(false, lista), esperados);
    EXPECT_TRUE(arquivos_soltos(true, lista).empty());
}

TEST(ImagensOferecidas, APasteTakesFilesFirstThenImageDataOnlyWhenNoTextIsOffered) {
    struct Caso {
        Lista alvos;
        std::optional<std::string> arquivos;
        std::optional<std::string> imagem;
    };
    // A file target wins over image data, and uri-list is preferred over the copied-files form
    // when both are offered. Image data is chosen only when no plain-text target is offered;
    // text/html does not count as text.
    const Caso casos[] = {
        // A file manager's copy.
        {{"x-special/gnome-copied-files", "text/uri-list", "UTF8_STRING"}, "text/uri-list", std::nullopt},
        {{"x-special/gnome-copied-files", "UTF8_STRING"}, "x-special/gnome-copied-files", std::nullopt},
        // A screenshot tool: every type the image library writes, PNG preferred.
        {{"image/bmp", "image/tiff", "image/png", "image/jpeg"}, std::nullopt, "image/png"},
        {{"TARGETS", "image/gif", "image/webp"}, std::nullopt, "image/gif"},
        // Only types the core does not store: the first offered, to be made PNG.
        {{"TARGETS", "image/bmp", "image/tiff"}, std::nullopt, "image/bmp"},
        // Text offered beside the image: the usual paste.
        {{"image/png", "UTF8_STRING"}, std::nullopt, std::nullopt},
        {{"image/png", "text/plain;charset=utf-8"}, std::nullopt, std::nullopt},
        {{"text/html", "image/png"}, std::nullopt, "image/png"},
        {{"UTF8_STRING", "STRING", "TEXT"}, std::nullopt, std::nullopt},
        {{}, std::nullopt, std::nullopt},
    };
    for (const Caso& caso : casos) {
        EXPECT_EQ(alvo_dos_arquivos(caso.alvos), caso.arquivos) << testing::PrintToString(caso.alvos);
        EXPECT_EQ(alvo_da_imagem(caso.alvos), caso.imagem) << testing::PrintToString(caso.alvos);
    }
}

TEST(ImagensOferecidas, AFileIsReadOnlyWhenItIsARegularFileAndNoFurtherThanPastTheLimit) {
    PastaTemporaria pasta;
    const auto foto = pasta.caminho() / "foto.png";
    escrever_arquivo(foto, "\x89PNG bytes");
    const Bytes lidos = ler_arquivo_oferecido(foto);
    EXPECT_EQ(std::string(lidos.begin(), lidos.end()), "\x89PNG bytes");

    const auto grande = pasta.caminho() / "grande.png";
    escrever_arquivo(grande, "");
    // truncate makes a sparse file past the limit. Reading stops at one byte over the limit, which
    // shows the limit was passed without reading the rest.
    ASSERT_EQ(::truncate(grande.c_str(), static_cast<off_t>(LIMITE_DA_IMAGEM + 4096)), 0);
    EXPECT_EQ(ler_arquivo_oferecido(grande).size(), LIMITE_DA_IMAGEM + 1);

    const auto cano = pasta.caminho() / "cano.png";
    ASSERT_EQ(::mkfifo(cano.c_str(), 0600), 0);
    const auto dentro = pasta.caminho() / "fotos.png";
    std::filesystem::create_directory(dentro);
    const auto sumido = pasta.caminho() / "sumido.png";
    struct Caso {
        std::filesystem::path caminho;
        std::string frase;
    };
    // Non-regular files, a pipe and the /dev/zero device, get the not-an-image sentence. A folder
    // gets the system error for EISDIR and a missing file the one for ENOENT.
    const Caso casos[] = {
        // A pipe is never opened: nothing would ever be written to it.
        {cano, "O arquivo não é uma imagem PNG, JPG, GIF ou WebP."},
        {"/dev/zero", "O arquivo não é uma imagem PNG, JPG, GIF ou WebP."},
        {dentro, erro_do_sistema(EISDIR, dentro).what()},
        {sumido, erro_do_sistema(ENOENT, sumido).what()},
    };
    for (const Caso& caso : casos) {
        // Each error sentence is compared with the one erro_do_sistema builds for the same errno
        // and path.
        EXPECT_EQ(erro_de([&] { ler_arquivo_oferecido(caso.caminho); }), caso.frase) << caso.caminho;
    }
}

TEST(ImagensOferecidas, TheEditorGetsEveryPathInOrderOrTheFirstFailureInTheOrderOfTheImages) {
    // Each entry is either a path as Json or a Falha. When none failed, the answer holds caminhos
    // with every path in the order given.
    EXPECT_EQ(entrega_das_imagens({Json("P/anexos/a.png"), Json("P/anexos/b.png")}),
              (Json{{"caminhos", {"P/anexos/a.png", "P/anexos/b.png"}}}));
    // The second image failed, then the third: the second's sentence, whatever answered first.
    EXPECT_EQ(entrega_das_imagens({Json("P/anexos/a.png"), Falha{"Arquivo sumiu."},
                                   Falha{"Imagem grande demais (máximo 25 MB)."}}),
              (Json{{"erro", "Arquivo sumiu."}}));
}

}  // namespace
}  // namespace quintara
