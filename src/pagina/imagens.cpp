/*
 * Stores and reads images in a patient's folders. The file dialog (importar_imagens) and a pasted
 * body (colar_imagem) both end in salvar_imagem. It checks the destination, the size limit and the
 * leading bytes, creates a missing "anexos" folder, and claims a free name through
 * gravar_arquivo_livre_cofre. ler_escolhido reads a picked file so that an oversized regular file
 * fails after the destination checks but before any read, giving the same order of errors as
 * salvar_imagem. ler_imagem resolves a vault path and answers its bytes after checking the
 * extension.
 */
#include "pagina/imagens.hpp"

#include "cofre/arquivo_livre.hpp"
#include "cofre/arquivos.hpp"
#include "cofre/caminhos.hpp"
#include "cofre/config.hpp"
#include "cofre/nome_arquivo.hpp"
#include "cofre/senha_do_cofre.hpp"
#include "comum/arquivo.hpp"
#include "comum/descritor.hpp"
#include "comum/erro.hpp"
#include "comum/tarefas.hpp"
#include "comum/tempo.hpp"
#include "comum/url.hpp"
#include "comum/utf8.hpp"
#include "sistema/dialogos.hpp"
#include "sistema/servicos.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quintara {

namespace {

// One sentence for both size checks, so the message is the same whether a file is refused by its
// stat size or by its length.
constexpr std::string_view GRANDE_DEMAIS = "Imagem grande demais (máximo 25 MB).";

// The last name of the destination as sent; empty when it ends with a separator.
std::string_view ultimo_nome(std::string_view destino) {
    // Both separators count: "Pac/anexos" gives "anexos", while "Pac/anexos/" gives an empty name,
    // so salvar_imagem does not create that folder.
    const std::size_t separador = destino.find_last_of("/\\");
    return separador == std::string_view::npos ? destino : destino.substr(separador + 1);
}

// The source name less its last extension, by the rule of extensao_de; nullopt when blank.
std::optional<std::string> base_da_origem(const std::optional<std::string>& nome) {
    if (!nome) return std::nullopt;
    std::string base = *nome;
    // Only the last dot cuts, and not at position 0: "foto.final.png" becomes "foto.final" and
    // ".png" stays whole. A base that is blank after trimming answers nullopt, so the timestamp
    // name is used.
    if (const std::size_t ponto = base.rfind('.'); ponto != std::string::npos && ponto != 0 && base != "..") {
        base.resize(ponto);
    }
    if (aparar_espacos(base).empty()) return std::nullopt;
    return limpar_nome_arquivo(base);
}

// A chosen file's bytes. A regular file over the limit is refused by its size, after the checks
// that come before the size, without being read; anything else is read up to one byte past the
// limit, which is enough for salvar_imagem to refuse it.
std::string ler_escolhido(const std::filesystem::path& pasta_cofre, std::string_view destino,
                          const std::filesystem::path& caminho) {
    // Non-blocking: a FIFO chosen by mistake must not hold the import forever.
    Descritor fd(::open(caminho.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) throw erro_do_sistema(errno, caminho);
    struct stat atributos {};
    if (::fstat(fd.get(), &atributos) != 0) throw erro_do_sistema(errno, caminho);
    // A directory can be opened read-only, so it is refused here with EISDIR.
    if (S_ISDIR(atributos.st_mode)) throw erro_do_sistema(EISDIR, caminho);
    // Only a regular file's size is trusted before reading. conferir_destino_da_imagem runs first,
    // so a bad destination reports its own error ahead of the size error, as in salvar_imagem.
    if (S_ISREG(atributos.st_mode) && static_cast<std::uint64_t>(atributos.st_size) > LIMITE_DA_IMAGEM) {
        conferir_destino_da_imagem(pasta_cofre, destino);
        throw Erro(std::string(GRANDE_DEMAIS));
    }
    std::string bytes;
    char bloco[65536];
    // Reading stops once the size exceeds the limit. The limit is exactly 400 blocks of 65,536, so
    // the 401st read can bring it to at most 26,279,936 bytes, which salvar_imagem refuses.
    while (bytes.size() <= LIMITE_DA_IMAGEM) {
        const ssize_t n = ::read(fd.get(), bloco, sizeof bloco);
        if (n < 0) {
            // Interrupted reads are retried; any other failure ends the import with the system's
            // text.
            if (errno == EINTR) continue;
            throw erro_do_sistema(errno, caminho);
        }
        if (n == 0) break;
        bytes.append(bloco, static_cast<std::size_t>(n));
    }
    return bytes;
}

}  // namespace

std::optional<std::string_view> extensao_da_imagem(std::string_view bytes) {
    if (bytes.starts_with("\x89PNG")) return "png";
    if (bytes.starts_with("\xFF\xD8\xFF")) return "jpg";
    if (bytes.starts_with("GIF8")) return "gif";
    if (bytes.size() >= 13 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP") return "webp";
    return std::nullopt;
}

void conferir_destino_da_imagem(const std::filesystem::path& pasta_cofre, std::string_view destino) {
    exigir_cofre_aberto(pasta_cofre);
    // Something inside the destination must lie in a patient folder: the folder itself passes.
    achar_pasta_paciente(pasta_cofre, std::string(destino) + "/x");
}

std::string salvar_imagem(const std::filesystem::path& pasta_cofre, std::string_view destino,
                          const std::optional<std::string>& nome_de_origem, std::string_view bytes) {
    // Errors are checked in a fixed order: the destination first, then the size, then the image
    // type.
    conferir_destino_da_imagem(pasta_cofre, destino);
    if (bytes.size() > LIMITE_DA_IMAGEM) throw Erro(std::string(GRANDE_DEMAIS));
    const auto extensao = extensao_da_imagem(bytes);
    if (!extensao) throw Erro("O arquivo não é uma imagem PNG, JPG, GIF ou WebP.");
    const std::filesystem::path pasta = resolver_caminho_cofre(pasta_cofre, destino);
    // Only a missing folder whose last name is "anexos" is made. create_directories also makes any
    // missing parents.
    if (!pasta_existente(pasta)) {
        if (ultimo_nome(destino) != "anexos") throw Erro("Pasta não encontrada.");
        std::error_code erro;
        std::filesystem::create_directories(pasta, erro);
        if (erro) throw erro_do_sistema(erro.value(), pasta);
    }
    // The fallback name has one-second resolution; two pastes in the same second are told apart by
    // the " 2" numbering.
    const std::string base =
        base_da_origem(nome_de_origem).value_or("Imagem " + formatar_local(agora(), "%Y-%m-%d %H-%M-%S"));
    // The name is claimed before the write, and a failed write leaves no empty image behind.
    return obter_caminho_relativo(
        pasta_cofre, gravar_arquivo_livre_cofre(pasta_cofre, pasta, base, "." + std::string(*extensao), bytes));
}

std::string decodificar_destino(std::string_view valor) {
    // Only the part before the first "&" is decoded: "Pac%20A/anexos&x=1" becomes "Pac A/anexos".
    return decodificar_formulario(valor.substr(0, valor.find('&')));
}

Resposta importar_imagens(const Argumentos& argumentos) {
    // The destination is not checked until after files are chosen: a bad one fails on the first
    // image.
    const std::string destino = argumentos.texto("destino");
    const std::filesystem::path pasta_cofre = exigir_pasta_cofre();
    const auto escolhidos =
        dialogos().escolher_arquivos(argumentos.janela(), "Escolha as imagens",
                                     {.nome = "Imagens", .extensoes = {"png", "jpg", "jpeg", "webp", "gif"}});
    // A cancelled dialog answers an empty list.
    if (!escolhidos) return Json::array();
    return tarefas::bloqueante([&] {
        Json guardadas = Json::array();
        for (const ArquivoEscolhido& escolhido : *escolhidos) {
            // An entry with no path carries the dialog's own error sentence, which ends the whole
            // import.
            if (escolhido.caminho.empty()) throw Erro(escolhido.erro);
            const std::string bytes = ler_escolhido(pasta_cofre, destino, escolhido.caminho);
            std::optional<std::string> nome;
            // A path with no file name gives no source name, so the timestamp name is used.
            if (escolhido.caminho.has_filename()) nome = texto_do_caminho(escolhido.caminho.filename());
            guardadas.push_back(salvar_imagem(pasta_cofre, destino, nome, bytes));
        }
        return guardadas;
    });
}

Resposta colar_imagem(const Argumentos& argumentos) {
    const Bytes* corpo = argumentos.bytes();
    if (!corpo) throw Erro("Imagem inválida.");
    const auto cabecalho = argumentos.cabecalho("destino");
    // The header is accepted only when every character is a tab or printable ASCII; other bytes
    // must come percent-encoded.
    const auto visivel = [](char c) { return c == '\t' || (c >= ' ' && c <= '~'); };
    if (!cabecalho || !std::all_of(cabecalho->begin(), cabecalho->end(), visivel)) {
        throw Erro("Destino da imagem não informado.");
    }
    const std::string destino = decodificar_destino(*cabecalho);
    const std::filesystem::path pasta_cofre = exigir_pasta_cofre();
    const std::string_view bytes(reinterpret_cast<const char*>(corpo->data()), corpo->size());
    // A pasted image has no source name, so it is always named "Imagem <time>".
    return Json(salvar_imagem(pasta_cofre, destino, std::nullopt, bytes));
}

Resposta ler_imagem(const Argumentos& argumentos) {
    const std::filesystem::path pasta_cofre = exigir_pasta_cofre();
    const std::filesystem::path caminho = resolver_caminho_cofre(pasta_cofre, argumentos.texto("caminho"));
    // The extension is checked on the resolved path before any read.
    if (!tem_extensao_imagem(caminho)) throw Erro("Não é uma imagem.");
    const std::string bytes = ler_arquivo_cofre(pasta_cofre, caminho);
    return Bytes(bytes.begin(), bytes.end());
}

}  // namespace quintara
