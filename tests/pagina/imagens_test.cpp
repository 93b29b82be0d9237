/*
 * Tests the image commands through the router: pasting raw bytes with a form-encoded destination
 * header, importing files chosen in a faked dialog, and reading images back. Each runs in both
 * plain and protected vaults. Each test gets a temporary environment from ComAmbiente, whose vault
 * holds the patient folder Pacientes/Ana, and the saved configuration points at it. Responses are
 * read as JSON, as an error text through falha_de, or as raw bytes. The image type comes from the
 * first bytes, the size limit is 25 MiB, and repeated names get " 2" before the extension.
 */
#include "apoio.hpp"
#include "comandos.hpp"

#include "cofre/arquivos.hpp"
#include "cofre/config.hpp"
#include "cripto/arquivo_cifrado.hpp"
#include "cripto/chave_sessao.hpp"
#include "pagina/imagens.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <regex>
#include <sys/inotify.h>
#include <unistd.h>

namespace quintara {
namespace {

using teste::falha_de;
using teste::json_de;
using teste::rotear;

// Short byte strings that begin with the leading bytes the detection accepts for each type, as the
// first test's cases show; the rest is filler.
const std::string PNG = std::string("\x89PNG\r\n\x1A\n", 8) + std::string("\0\0\0\rIHDR", 8);
const std::string JPEG = "\xFF\xD8\xFF\xE0 jfif";
const std::string GIF = "GIF89a......";
const std::string WEBP = std::string("RIFF\x04\0\0\0WEBPVP8 ", 16);

// Records whether a file was opened or read, through the kernel's own file events.
class Vigia {
public:
    // Non-blocking, so houve() answers at once; a failed watch is recorded as a test failure.
    Vigia(const std::filesystem::path& arquivo, std::uint32_t eventos) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        EXPECT_GE(::inotify_add_watch(fd_, arquivo.c_str(), eventos), 0);
    }
    ~Vigia() { ::close(fd_); }
    // True when at least one event is queued. A non-blocking read of an empty queue returns -1,
    // which counts as none.
    bool houve() const {
        alignas(inotify_event) char bloco[4096];
        return ::read(fd_, bloco, sizeof bloco) > 0;
    }

private:
    int fd_;
};

// Percent-encodes every byte that is not an ASCII letter or digit as %XY with uppercase hex. For
// example, "/" becomes %2F and a space becomes %20.
std::string encode(std::string_view texto) {
    static const char* const HEX = "0123456789ABCDEF";
    std::string saida;
    for (const char c : texto) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9')) {
            saida += c;
        } else {
            saida += '%';
            saida += HEX[b >> 4];
            saida += HEX[b & 15];
        }
    }
    return saida;
}

class ImagensTest : public teste::ComAmbiente {
protected:
    ImagensTest() {
        std::filesystem::create_directories(ana);
        std::filesystem::create_directories(cofre / "Modelos" / "Meus modelos");
        // Points the saved configuration at this vault; tests that clear it with salvar_config({})
        // then check the missing-folder error.
        salvar_config({.pasta_cofre = cofre.string(), .servidor = {}, .profissional = {}, .avisos = {}});
    }

    // The bytes go as the raw body and the destination as the "destino" header. The default is
    // Pacientes/Ana, already encoded; nullopt sends no header.
    Resposta colar(std::string_view bytes, const std::optional<std::string>& destino = std::string("Pacientes%2FAna")) {
        Cabecalhos cabecalhos;
        if (destino) cabecalhos["destino"] = *destino;
        return rotear("colar_imagem", Bytes(bytes.begin(), bytes.end()), cabecalhos);
    }

    // Queues one dialog answer with no per-file errors, then runs importar_imagens, which stores
    // the files that answer lists.
    Resposta importar(const std::vector<std::filesystem::path>& arquivos, const std::string& destino = "Pacientes/Ana") {
        std::vector<ArquivoEscolhido> escolhidos;
        for (const auto& arquivo : arquivos) escolhidos.push_back({.caminho = arquivo, .erro = {}});
        dialogos_falsos.respostas_arquivos.push_back(escolhidos);
        return rotear("importar_imagens", Json{{"destino", destino}});
    }

    std::filesystem::path origem(const std::string& nome, std::string_view bytes) {
        const auto caminho = raiz.caminho() / "origem" / nome;
        teste::escrever_arquivo(caminho, bytes);
        return caminho;
    }

    // The vault counts as protected when the marker file exists; the session key lets writes
    // through while sealed.
    void proteger() {
        teste::escrever_arquivo(cofre / ".cofre-trancado.json", "{}");
        definir_chave_sessao(Chave{std::array<std::uint8_t, TAMANHO_CHAVE>{1, 2, 3}});
    }

    std::filesystem::path cofre = raiz.caminho() / "Cofre";
    std::filesystem::path ana = cofre / "Pacientes" / "Ana";
};

// The name a paste gets from the clock: "Imagem ", then the date and a dashed time.
const std::string CARIMBO = R"(Imagem \d{4}-\d{2}-\d{2} \d{2}-\d{2}-\d{2})";

TEST_F(ImagensTest, TheTypeComesFromTheFirstBytesAlone) {
    struct Caso {
        std::string bytes, extensao;  // an empty extension: refused
    };
    // Only the leading bytes decide, and case matters. PNG needs four bytes and JPEG three. GIF
    // needs "GIF8". WebP needs "RIFF", any four bytes, "WEBP" and at least one byte more. A
    // shorter or different prefix is refused whatever follows.
    const std::vector<Caso> casos = {
        {"\x89PNG", "png"},
        {"\x89PN", ""},
        {"\x89png", ""},
        {"\xFF\xD8\xFF", "jpg"},
        {"\xFF\xD8", ""},
        {"\xFF\xD8\xFE", ""},
        {"GIF8", "gif"},
        {"GIF87a", "gif"},
        {"GIF", ""},
        {"gif8", ""},
        {std::string("RIFF\0\0\0\0WEBP", 12), ""},
        {std::string("RIFF\0\0\0\0WEBPx", 13), "webp"},
        {std::string("RIFF\0\0\0\0WEBX.", 13), ""},
        {std::string("RIFX\0\0\0\0WEBP.", 13), ""},
        {"", ""},
        {"\x89", ""},
        {"%PDF-1.4", ""},
        {"texto comum", ""},
    };
    for (const Caso& caso : casos) {
        const Json resposta = json_de(colar(caso.bytes));
        if (caso.extensao.empty()) {
            EXPECT_EQ(resposta, Json({{"erro", "O arquivo não é uma imagem PNG, JPG, GIF ou WebP."}}))
                << testing::PrintToString(caso.bytes);
            continue;
        }
        ASSERT_TRUE(resposta.is_string()) << resposta.dump();
        const std::string caminho = resposta;
        EXPECT_TRUE(caminho.ends_with("." + caso.extensao)) << caminho;
        // The stored bytes are exactly the pasted ones, however short.
        EXPECT_EQ(teste::ler_arquivo(cofre / caminho), caso.bytes);
    }
}

TEST_F(ImagensTest, SizeLimitIsTwentyFiveMebibytes) {
    std::string grande = PNG;
    // 26,214,400 is 25 × 1024 × 1024; exactly the limit is accepted, and one byte more is refused.
    grande.resize(26'214'400, 'x');
    const Json resposta = json_de(colar(grande));
    ASSERT_TRUE(resposta.is_string()) << resposta.dump();
    EXPECT_EQ(teste::ler_arquivo(cofre / resposta.get<std::string>()), grande);
    grande += 'x';
    EXPECT_EQ(falha_de(colar(grande)), "Imagem grande demais (máximo 25 MB).");
    grande[0] = 'T';  // not an image either: the size is told first
    EXPECT_EQ(falha_de(colar(grande)), "Imagem grande demais (máximo 25 MB).");
    // The destination is checked before the size.
    EXPECT_EQ(falha_de(colar(grande, "Pacientes")), "Documento fora da pasta de um paciente.");
}

TEST_F(ImagensTest, DestinationsAndTheAnexosFolder) {
    teste::escrever_arquivo(ana / "nota.md", "um arquivo");
    struct Caso {
        std::string destino, pasta_ou_erro;
        bool sucesso;
    };
    // A destination is the patient folder itself, or a path ending in an "anexos" folder, which is
    // created when missing. Backslashes act as separators. Other folders, a trailing slash and
    // "Anexos" are not found. Paths outside Pacientes/<name> are outside a patient. Hidden or
    // parent segments and empty or absolute paths are not allowed.
    const std::vector<Caso> casos = {
        {"Pacientes/Ana", "Pacientes/Ana", true},
        {"Pacientes/Ana/2024-05-01 Laudo/anexos", "Pacientes/Ana/2024-05-01 Laudo/anexos", true},
        {"Pacientes/Ana\\Sessões\\2024-05-01\\anexos", "Pacientes/Ana/Sessões/2024-05-01/anexos", true},
        {"Pacientes/Ana/Fotos", "Pasta não encontrada.", false},
        {"Pacientes/Ana/anexos/", "Pasta não encontrada.", false},
        {"Pacientes/Ana/Anexos", "Pasta não encontrada.", false},
        {"Pacientes", "Documento fora da pasta de um paciente.", false},
        {"Modelos/Meus modelos", "Documento fora da pasta de um paciente.", false},
        {"Outros/Ana", "Documento fora da pasta de um paciente.", false},
        {"Pacientes/../Ana", "Caminho não permitido.", false},
        {"Pacientes/Ana/.oculta", "Caminho não permitido.", false},
        {"", "Caminho não permitido.", false},
        {"/Pacientes/Ana", "Caminho não permitido.", false},
    };
    for (const Caso& caso : casos) {
        const Json resposta = json_de(colar(PNG, encode(caso.destino)));
        if (!caso.sucesso) {
            EXPECT_EQ(resposta, Json({{"erro", caso.pasta_ou_erro}})) << caso.destino;
            continue;
        }
        ASSERT_TRUE(resposta.is_string()) << caso.destino << " " << resposta.dump();
        const std::string caminho = resposta;
        // The image lands directly in the destination folder, named from "Imagem ".
        EXPECT_EQ(caminho.substr(0, caminho.rfind('/')), caso.pasta_ou_erro);
        EXPECT_TRUE(std::regex_match(caminho.substr(caminho.rfind('/') + 1), std::regex(R"(Imagem .*\.png)"))) << caminho;
        EXPECT_EQ(teste::ler_arquivo(cofre / caminho), PNG);
    }
    // Refused destinations create no folder.
    EXPECT_FALSE(std::filesystem::exists(ana / "Fotos"));
    EXPECT_FALSE(std::filesystem::exists(ana / "anexos"));
    // A folder that cannot be created: the system's text, and nothing stored.
    const std::string erro = falha_de(colar(PNG, encode("Pacientes/Ana/nota.md/anexos")));
    EXPECT_NE(erro.find("nota.md"), std::string::npos) << erro;
    EXPECT_EQ(teste::ler_arquivo(ana / "nota.md"), "um arquivo");
}

TEST_F(ImagensTest, PasteNeedsARawBodyAndAVisibleAsciiDestination) {
    const std::string sem_destino = "Destino da imagem não informado.";
    EXPECT_EQ(falha_de(colar(PNG, std::nullopt)), sem_destino);
    // The header must be printable ASCII. A newline, a non-ASCII byte or DEL means no destination;
    // a tab passes, and the folder is then simply not found.
    EXPECT_EQ(falha_de(colar(PNG, "Pacientes/Ana\n")), sem_destino);
    EXPECT_EQ(falha_de(colar(PNG, "Pacientes/Jos\xC3\xA9")), sem_destino);
    EXPECT_EQ(falha_de(colar(PNG, std::string("Pacientes/Ana\x7F"))), sem_destino);
    EXPECT_EQ(falha_de(colar(PNG, "Pacientes/Ana\t")), "Pasta não encontrada.");  // a tab is admitted
    // A JSON body is not raw bytes, so it is refused as an invalid image even with a good header.
    EXPECT_EQ(falha_de(rotear("colar_imagem", Json{{"destino", "Pacientes/Ana"}}, {{"destino", "Pacientes%2FAna"}})),
              "Imagem inválida.");
    // Body and header come before the vault folder.
    salvar_config({});
    EXPECT_EQ(falha_de(rotear("colar_imagem", Json::object())), "Imagem inválida.");
    EXPECT_EQ(falha_de(colar(PNG, std::nullopt)), sem_destino);
    // Only once body and header are valid does the missing vault folder show.
    EXPECT_EQ(falha_de(colar(PNG)), "Escolha a pasta do cofre primeiro.");
}

TEST_F(ImagensTest, DestinationHeaderIsOneFormEncodedValue) {
    struct Caso {
        std::string valor, texto;
    };
    // Decoding follows form rules. "+" is a space, and %XY is a byte in either hex case. Only the
    // value before the first "&" counts. Malformed or cut escapes stay literal, as in "%%41"
    // giving "%A". Each incomplete multibyte sequence is replaced by the same three-byte sequence.
    const std::vector<Caso> casos = {
        {"Pacientes%2FJos%C3%A9%20Silva%20(2024-05)%2Fanexos", "Pacientes/José Silva (2024-05)/anexos"},
        {"Pacientes%2fjos%c3%a9", "Pacientes/josé"},
        {"a+b", "a b"},
        {"a%2Bb", "a+b"},
        {"Pacientes/Ana&x=1", "Pacientes/Ana"},
        {"&Pacientes", ""},
        {"a%26b", "a&b"},
        {"a=b", "a=b"},
        {"%zz%4", "%zz%4"},
        {"100%", "100%"},
        {"%%41", "%A"},
        {"%C3", "\xEF\xBF\xBD"},
        {"%E9t%E9", "\xEF\xBF\xBDt\xEF\xBF\xBD"},
        {"%F0%9F%98%80", "\xF0\x9F\x98\x80"},
        {"\t", "\t"},
        {"", ""},
    };
    for (const Caso& caso : casos) EXPECT_EQ(decodificar_destino(caso.valor), caso.texto) << caso.valor;

    const Json resposta = json_de(colar(PNG, "Pacientes%2FJos%C3%A9%20Silva%20(2024-05)%2Fanexos"));
    ASSERT_TRUE(resposta.is_string()) << resposta.dump();
    EXPECT_TRUE(resposta.get<std::string>().starts_with("Pacientes/José Silva (2024-05)/anexos/Imagem "));
}

TEST_F(ImagensTest, TwoPastesInOneSecondGetTheNumberTwo) {
    // Only the first paste of a second has the stamp alone for its name: pairs are pasted, for ten
    // seconds at most on a loaded machine, until such a paste and the next fall in one second.
    const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string visto;
    while (std::chrono::steady_clock::now() < fim) {
        const std::string primeira = json_de(colar(PNG));
        const std::string segunda = json_de(colar(PNG));
        const std::string base = primeira.substr(0, primeira.size() - 4);  // less ".png"
        visto = primeira + ", " + segunda;
        // A numbered paste, or the clock turned between the two pastes.
        if (!std::regex_match(base, std::regex("Pacientes/Ana/" + CARIMBO)) || !segunda.starts_with(base)) continue;
        EXPECT_EQ(segunda, base + " 2.png");
        EXPECT_EQ(teste::ler_arquivo(cofre / segunda), PNG);
        return;
    }
    FAIL() << "no two pastes fell in one second, the first of it named by the stamp; last: " << visto;
}

TEST_F(ImagensTest, ImportedNamesComeFromTheSourceAndTheDetectedType) {
    // Each name keeps the source's stem, with disallowed characters turned into spaces and runs
    // collapsed. The extension comes from the detected type, not the source: scan.jpg holding PNG
    // bytes becomes scan.png. A name of only ".png" keeps "png" as its stem.
    const std::vector<std::filesystem::path> arquivos = {
        origem("foto.jpeg", JPEG),  origem("scan.jpg", PNG),        origem("x.png", GIF),
        origem("semext", WEBP),     origem("a<b>:c  d.png", PNG),   origem("foto.png", PNG),
        origem(".png", PNG),        origem("arquivo.tar.gif", GIF), origem("Scan.JPG", JPEG),
    };
    const Json resposta = json_de(importar(arquivos));
    const std::string a = "Pacientes/Ana/";
    EXPECT_EQ(resposta, Json::array({a + "foto.jpg", a + "scan.png", a + "x.gif", a + "semext.webp", a + "a b c d.png",
                                     a + "foto.png", a + "png.png", a + "arquivo.tar.gif", a + "Scan.jpg"}));
    for (std::size_t i = 0; i < arquivos.size() && i < resposta.size(); ++i) {
        EXPECT_EQ(teste::ler_arquivo(cofre / resposta[i].get<std::string>()), teste::ler_arquivo(arquivos[i]));
    }
    // The dialog was opened once, with its title and a filter of the five image extensions.
    EXPECT_EQ(dialogos_falsos.titulos, std::vector<std::string>{"Escolha as imagens"});
    ASSERT_EQ(dialogos_falsos.filtros.size(), 1u);
    EXPECT_EQ(dialogos_falsos.filtros[0].nome, "Imagens");
    EXPECT_EQ(dialogos_falsos.filtros[0].extensoes, (std::vector<std::string>{"png", "jpg", "jpeg", "webp", "gif"}));

    // Again: every name is taken now, so each gets " 2" before its extension.
    const Json de_novo = json_de(importar({arquivos[0], arquivos[5]}));
    EXPECT_EQ(de_novo, Json::array({a + "foto 2.jpg", a + "foto 2.png"}));
}

TEST_F(ImagensTest, BlankSourceNamesAreNamedLikeAPaste) {
    // Stems that are blank after trimming fall back to the clock name used for pastes.
    const Json resposta = json_de(importar({origem("   .png", PNG), origem(" \t", GIF)}));
    ASSERT_EQ(resposta.size(), 2u) << resposta.dump();
    EXPECT_TRUE(std::regex_match(resposta[0].get<std::string>(), std::regex("Pacientes/Ana/" + CARIMBO + R"(\.png)")));
    EXPECT_TRUE(std::regex_match(resposta[1].get<std::string>(), std::regex("Pacientes/Ana/" + CARIMBO + R"(\.gif)")));
}

TEST_F(ImagensTest, ImportStopsAtTheFirstBadFileAndKeepsTheEarlierOnes) {
    const auto primeira = origem("primeira.png", PNG), texto = origem("texto.png", "só texto"),
               terceira = origem("terceira.png", PNG);
    // Watches the third file for opening or reading, to show the import stops before touching it.
    const Vigia vigia(terceira, IN_OPEN | IN_ACCESS);
    // Files are handled in order: the first is stored, the second fails detection, and the import
    // ends there.
    EXPECT_EQ(falha_de(importar({primeira, texto, terceira})), "O arquivo não é uma imagem PNG, JPG, GIF ou WebP.");
    EXPECT_EQ(teste::ler_arquivo(ana / "primeira.png"), PNG);
    EXPECT_FALSE(std::filesystem::exists(ana / "texto.png"));
    EXPECT_FALSE(std::filesystem::exists(ana / "terceira.png"));
    EXPECT_FALSE(vigia.houve()) << "the third file was looked at";

    // An entry that is not a local file fails with the dialog's text when its turn comes.
    dialogos_falsos.respostas_arquivos.push_back(std::vector<ArquivoEscolhido>{
        {.caminho = terceira, .erro = {}}, {.caminho = {}, .erro = "Não é um arquivo local."}});
    EXPECT_EQ(falha_de(rotear("importar_imagens", Json{{"destino", "Pacientes/Ana"}})), "Não é um arquivo local.");
    // The first entry is stored before the second's dialog error is returned.
    EXPECT_EQ(teste::ler_arquivo(ana / "terceira.png"), PNG);
    // A file that cannot be read: the system's text.
    const std::string erro = falha_de(importar({raiz.caminho() / "origem" / "sumiu.png"}));
    EXPECT_NE(erro.find("sumiu.png"), std::string::npos) << erro;
}

TEST_F(ImagensTest, ImportRefusesAnOversizedFileByItsSizeWithoutReadingIt) {
    const auto enorme = raiz.caminho() / "enorme.png";
    teste::escrever_arquivo(enorme, PNG);
    // A sparse 5 GiB file, so refusing it without reading depends on checking its size first.
    ASSERT_EQ(::truncate(enorme.c_str(), 5LL << 30), 0);  // 5 GiB, sparse
    const auto justa = origem("justa.png", PNG), passou = origem("passou.png", PNG);
    // justa is exactly at the limit and passou is one byte over; both are zero-padded after the
    // PNG bytes.
    ASSERT_EQ(::truncate(justa.c_str(), 26'214'400), 0);
    ASSERT_EQ(::truncate(passou.c_str(), 26'214'401), 0);
    {
        const Vigia vigia(enorme, IN_ACCESS);
        EXPECT_EQ(falha_de(importar({enorme})), "Imagem grande demais (máximo 25 MB).");
        EXPECT_FALSE(vigia.houve()) << "the oversized file was read";
    }
    {
        const Vigia vigia(passou, IN_ACCESS);
        // justa is stored in full before passou is refused, and passou itself is never read.
        EXPECT_EQ(falha_de(importar({justa, passou})), "Imagem grande demais (máximo 25 MB).");
        EXPECT_FALSE(vigia.houve());
    }
    EXPECT_EQ(std::filesystem::file_size(ana / "justa.png"), 26'214'400u);
    // The size comes after the destination and the lock, as for any image.
    EXPECT_EQ(falha_de(importar({enorme}, "Pacientes")), "Documento fora da pasta de um paciente.");
    // Writing the marker without setting a key leaves the vault locked.
    teste::escrever_arquivo(cofre / ".cofre-trancado.json", "{}");
    EXPECT_EQ(falha_de(importar({enorme})), "O cofre está trancado. Digite a senha para abrir.");
}

TEST_F(ImagensTest, ADeviceThatNeverEndsIsReadOnlyPastTheLimit) {
    // The size of /dev/zero cannot be known beforehand, so the read itself stops just past 25 MiB
    // and nothing is stored.
    EXPECT_EQ(falha_de(importar({"/dev/zero"})), "Imagem grande demais (máximo 25 MB).");
    EXPECT_TRUE(std::filesystem::is_empty(ana));
}

TEST_F(ImagensTest, AFailedWriteLeavesNoEmptyImageBehind) {
    // The atomic write's temporary name is taken by a folder, so the write fails after the name
    // was claimed.
    std::filesystem::create_directories(ana / "foto.png.salvando");
    // The error names the blocked temporary path, and no file is left under the final name.
    const std::string erro = falha_de(importar({origem("foto.png", PNG)}));
    EXPECT_NE(erro.find("foto.png.salvando"), std::string::npos) << erro;
    EXPECT_FALSE(std::filesystem::exists(ana / "foto.png"));
    std::filesystem::remove(ana / "foto.png.salvando");
    // Once the folder is gone, the same name is free, so nothing left behind took it.
    EXPECT_EQ(json_de(importar({origem("foto.png", PNG)})), Json::array({"Pacientes/Ana/foto.png"}));
}

TEST_F(ImagensTest, ImportCancelledOrIntoALockedVault) {
    // No dialog answer is queued, so no files are chosen and the import returns an empty list.
    EXPECT_EQ(json_de(rotear("importar_imagens", Json{{"destino", "Pacientes/Ana"}})), Json::array());
    teste::escrever_arquivo(cofre / ".cofre-trancado.json", "{}");
    // The lock is found when the first file is stored, after the dialog.
    EXPECT_EQ(falha_de(importar({origem("a.png", PNG)})), "O cofre está trancado. Digite a senha para abrir.");
    // Both imports so far opened the dialog, including the one into the locked vault.
    EXPECT_EQ(dialogos_falsos.titulos.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(ana / "a.png"));
    salvar_config({});
    EXPECT_EQ(falha_de(importar({origem("a.png", PNG)})), "Escolha a pasta do cofre primeiro.");
    EXPECT_EQ(dialogos_falsos.titulos.size(), 2u) << "no dialog without a vault folder";
}

TEST_F(ImagensTest, InAProtectedVaultImagesAreSealedAndReadBack) {
    proteger();
    const Json colada = json_de(colar(JPEG));
    const Json importada = json_de(importar({origem("foto.gif", GIF)}));
    ASSERT_TRUE(colada.is_string() && importada.is_array()) << colada.dump() << importada.dump();
    // Both pasted and imported images are stored sealed, and ler_imagem returns the original bytes
    // using the session key.
    for (const auto& [caminho, bytes] : {std::pair{colada.get<std::string>(), JPEG}, std::pair{importada[0].get<std::string>(), GIF}}) {
        EXPECT_TRUE(tem_forma_cifrada(teste::ler_arquivo(cofre / caminho))) << caminho;
        const Resposta lida = rotear("ler_imagem", Json{{"caminho", caminho}});
        ASSERT_TRUE(std::holds_alternative<Bytes>(lida)) << falha_de(lida);
        EXPECT_EQ(std::string(std::get<Bytes>(lida).begin(), std::get<Bytes>(lida).end()), bytes);
    }
    // Clearing the key makes both reading and pasting fail with the lock message.
    limpar_chave_sessao();
    EXPECT_EQ(falha_de(rotear("ler_imagem", Json{{"caminho", colada}})), "O cofre está trancado. Digite a senha para abrir.");
    EXPECT_EQ(falha_de(colar(PNG)), "O cofre está trancado. Digite a senha para abrir.");
}

TEST_F(ImagensTest, ReadingAnyVaultImageByItsExtension) {
    teste::escrever_arquivo(cofre / "Modelos" / "logo.png", PNG);
    teste::escrever_arquivo(ana / "FOTO.JPG", "não precisa ser imagem");
    teste::escrever_arquivo(ana / "laudo.pdf", "%PDF");
    std::filesystem::create_directories(ana / "pasta.png");
    struct Caso {
        std::string caminho, bytes_ou_erro;
        bool bytes;
    };
    // ler_imagem takes any vault file whose extension is an image one, in any case, without
    // checking its contents. Other extensions and folders are not images, and hidden or parent
    // segments are refused.
    const std::vector<Caso> casos = {
        {"Modelos/logo.png", PNG, true},
        {"Pacientes\\Ana\\FOTO.JPG", "não precisa ser imagem", true},
        {"Pacientes/Ana/laudo.pdf", "Não é uma imagem.", false},
        {"Pacientes/Ana", "Não é uma imagem.", false},
        {"Pacientes/.Ana/x.png", "Caminho não permitido.", false},
        {"../x.png", "Caminho não permitido.", false},
    };
    for (const Caso& caso : casos) {
        const Resposta resposta = rotear("ler_imagem", Json{{"caminho", caso.caminho}});
        if (caso.bytes) {
            ASSERT_TRUE(std::holds_alternative<Bytes>(resposta)) << caso.caminho << ": " << falha_de(resposta);
            EXPECT_EQ(std::string(std::get<Bytes>(resposta).begin(), std::get<Bytes>(resposta).end()), caso.bytes_ou_erro);
        } else {
            EXPECT_EQ(falha_de(resposta), caso.bytes_ou_erro) << caso.caminho;
        }
    }
    // A missing file and a folder named like an image both fail with the system's text, which
    // names the entry.
    for (const char* sem_arquivo : {"Pacientes/Ana/sumiu.png", "Pacientes/Ana/pasta.png"}) {
        const std::string erro = falha_de(rotear("ler_imagem", Json{{"caminho", sem_arquivo}}));
        EXPECT_NE(erro.find(std::filesystem::path(sem_arquivo).filename().string()), std::string::npos) << erro;
    }
}

// Builds a glob that matches the extension in any letter case: each letter becomes a bracket pair
// of both cases, and other characters stay as they are.
TEST(PadraoSemCaixa, EveryLetterInBothCases) {
    EXPECT_EQ(padrao_sem_caixa("png"), "*.[pP][nN][gG]");
    EXPECT_EQ(padrao_sem_caixa("JPEG"), "*.[jJ][pP][eE][gG]");
    EXPECT_EQ(padrao_sem_caixa("mp4"), "*.[mM][pP]4");
}

}  // namespace
}  // namespace quintara
