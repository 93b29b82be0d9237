/*
 * Reads what another program offers on the clipboard or in a drag, and turns it into what the
 * editor needs. It splits address lists into lines and keeps the local files whose names give an
 * image type. It also picks which clipboard target to ask for, reads an offered file's bytes up to
 * a cap, and folds the answers for each image into one reply. The address helpers form a chain:
 * enderecos_oferecidos yields addresses, arquivo_local turns each into a path, and
 * arquivos_de_imagem filters them by name; arquivos_soltos runs that chain for a drop. No state is
 * kept between calls.
 */
#include "host/imagens_oferecidas.hpp"

#include "comum/arquivo.hpp"
#include "comum/descritor.hpp"
#include "comum/erro.hpp"
#include "pagina/imagens.hpp"

#include <gio/gio.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace quintara {

namespace {

// Thrown for a path that is not a regular file, whether it is seen so before opening or after.
constexpr std::string_view NAO_E_IMAGEM = "O arquivo não é uma imagem PNG, JPG, GIF ou WebP.";

// The types the core stores as they come, in the order they are preferred.
constexpr std::array<std::string_view, 4> TIPOS_GUARDADOS = {"image/png", "image/jpeg", "image/gif", "image/webp"};

// Lets a unique_ptr release GLib-allocated strings with g_free on every return path.
struct LiberarG {
    void operator()(void* p) const { g_free(p); }
};
using TextoG = std::unique_ptr<char, LiberarG>;

// Splits on LF and drops one trailing CR from each line; a final newline adds no empty line. For
// example, "a\r\nb\n" gives "a", "b", while "a\n\nb" gives "a", "", "b".
std::vector<std::string_view> linhas(std::string_view texto) {
    std::vector<std::string_view> saida;
    while (!texto.empty()) {
        const std::size_t fim = texto.find('\n');
        std::string_view linha = texto.substr(0, fim);
        if (linha.ends_with('\r')) linha.remove_suffix(1);
        saida.push_back(linha);
        if (fim == std::string_view::npos) break;
        texto.remove_prefix(fim + 1);
    }
    return saida;
}

// GTK's own rule for the targets that carry text.
bool alvo_de_texto(std::string_view alvo) {
    return alvo == "UTF8_STRING" || alvo == "STRING" || alvo == "TEXT" || alvo == "COMPOUND_TEXT" ||
           alvo == "text/plain" || alvo.starts_with("text/plain;");
}

bool tipo_de_imagem_pelo_nome(const std::filesystem::path& caminho) {
    const std::string nome = caminho.filename().string();
    // The type is guessed from the name alone, with no data passed, so the file's contents play no
    // part here.
    TextoG tipo(g_content_type_guess(nome.c_str(), nullptr, 0, nullptr));
    if (!tipo) return false;
    TextoG mime(g_content_type_get_mime_type(tipo.get()));
    return mime && std::string_view(mime.get()).starts_with("image/");
}

}  // namespace

std::vector<std::string> enderecos_oferecidos(std::string_view alvo, std::string_view conteudo) {
    std::vector<std::string_view> todas = linhas(conteudo);
    std::size_t inicio = 0;
    if (alvo == ARQUIVOS_COPIADOS) {
        // The first line says what the file manager will do with them; a list without it is not one.
        if (todas.empty() || (todas.front() != "copy" && todas.front() != "cut")) return {};
        inicio = 1;
    } else if (alvo != LISTA_DE_ENDERECOS) {
        return {};
    }
    std::vector<std::string> enderecos;
    for (std::size_t i = inicio; i < todas.size(); ++i) {
        if (todas[i].empty() || todas[i].starts_with('#')) continue;
        enderecos.emplace_back(todas[i]);
    }
    return enderecos;
}

std::optional<std::filesystem::path> arquivo_local(std::string_view endereco) {
    const std::string texto(endereco);
    // An embedded NUL would cut the C string passed below short, so such an address is refused
    // rather than read as a shorter one.
    if (texto.find('\0') != std::string::npos) return std::nullopt;
    char* host = nullptr;
    TextoG caminho(g_filename_from_uri(texto.c_str(), &host, nullptr));
    // Owns the returned host from here, so it is freed on each return below.
    TextoG host_guardado(host);
    if (!caminho) return std::nullopt;
    if (host && std::string_view(host) != "localhost") return std::nullopt;
    return std::filesystem::path(caminho.get());
}

std::vector<std::filesystem::path> arquivos_de_imagem(const std::vector<std::string>& enderecos) {
    std::vector<std::filesystem::path> arquivos;
    for (const std::string& endereco : enderecos) {
        auto caminho = arquivo_local(endereco);
        // An address without a final name component is dropped before its type is guessed.
        if (caminho && caminho->has_filename() && tipo_de_imagem_pelo_nome(*caminho)) arquivos.push_back(*caminho);
    }
    return arquivos;
}

std::vector<std::filesystem::path> arquivos_soltos(bool arrasto_deste_programa, std::string_view enderecos) {
    if (arrasto_deste_programa) return {};
    return arquivos_de_imagem(enderecos_oferecidos(LISTA_DE_ENDERECOS, enderecos));
}

std::optional<std::string> alvo_dos_arquivos(const std::vector<std::string>& alvos) {
    // When both targets are offered, the list of addresses wins.
    for (std::string_view preferido : {LISTA_DE_ENDERECOS, ARQUIVOS_COPIADOS}) {
        if (std::find(alvos.begin(), alvos.end(), preferido) != alvos.end()) return std::string(preferido);
    }
    return std::nullopt;
}

std::optional<std::string> alvo_da_imagem(const std::vector<std::string>& alvos) {
    // If any target carries text in GTK's sense, no image data is taken, even when image targets
    // are also offered.
    if (std::any_of(alvos.begin(), alvos.end(), alvo_de_texto)) return std::nullopt;
    for (std::string_view tipo : TIPOS_GUARDADOS) {
        if (std::find(alvos.begin(), alvos.end(), tipo) != alvos.end()) return std::string(tipo);
    }
    for (const std::string& alvo : alvos) {
        if (alvo.starts_with("image/")) return alvo;
    }
    return std::nullopt;
}

Bytes ler_arquivo_oferecido(const std::filesystem::path& caminho) {
    // Looked at before it is opened: opening a device may itself do something.
    struct stat atributos {};
    if (::stat(caminho.c_str(), &atributos) != 0) throw erro_do_sistema(errno, caminho);
    if (S_ISDIR(atributos.st_mode)) throw erro_do_sistema(EISDIR, caminho);
    if (!S_ISREG(atributos.st_mode)) throw Erro(std::string(NAO_E_IMAGEM));
    // Non-blocking, and looked at again once open: it may have been swapped for a pipe meanwhile.
    Descritor fd(::open(caminho.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) throw erro_do_sistema(errno, caminho);
    if (::fstat(fd.get(), &atributos) != 0) throw erro_do_sistema(errno, caminho);
    if (!S_ISREG(atributos.st_mode)) throw Erro(std::string(NAO_E_IMAGEM));
    Bytes bytes;
    std::array<std::uint8_t, 65536> bloco{};
    // Stops at end of file or once one byte past LIMITE_DA_IMAGEM has been read. With a limit L,
    // falta never lets the total pass L+1, so a larger file yields exactly L+1 bytes.
    while (bytes.size() <= LIMITE_DA_IMAGEM) {
        const std::size_t falta = std::min<std::size_t>(bloco.size(), LIMITE_DA_IMAGEM + 1 - bytes.size());
        const ssize_t n = ::read(fd.get(), bloco.data(), falta);
        if (n < 0) {
            // A read cut short by a signal is retried rather than treated as a failure.
            if (errno == EINTR) continue;
            throw erro_do_sistema(errno, caminho);
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), bloco.begin(), bloco.begin() + n);
    }
    return bytes;
}

Json entrega_das_imagens(const std::vector<Resposta>& respostas) {
    Json caminhos = Json::array();
    for (const Resposta& resposta : respostas) {
        // The first failure ends the loop, and any answers after it are not looked at.
        if (const auto* falha = std::get_if<Falha>(&resposta)) return Json{{"erro", falha->frase}};
        const auto* valor = std::get_if<Json>(&resposta);
        // An answer that is neither a failure nor a string gives the generic sentence instead of a
        // path.
        if (!valor || !valor->is_string()) return Json{{"erro", "Algo deu errado."}};
        caminhos.push_back(*valor);
    }
    return Json{{"caminhos", std::move(caminhos)}};
}

}  // namespace quintara
