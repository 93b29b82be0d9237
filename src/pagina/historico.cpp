/*
 * Keeps earlier texts of documents under the vault's ".historico" tree and lists a patient
 * folder's md and pdf files. guardar_versao maps the document path to its history folder with
 * caminho_do_historico and creates that folder. For ordinary saves it writes nothing when any
 * entry there is younger than ten minutes; otherwise it writes a file named by local time through
 * gravar_arquivo_livre_cofre. listar_versoes turns those names back into display times, and both
 * sorts order by name, greatest first. listar_documentos walks depth first, with one
 * LimitesDaCaminhada shared across the recursion.
 */
#include "pagina/historico.hpp"

#include "cofre/arquivo_livre.hpp"
#include "cofre/caminhos.hpp"
#include "comum/caixa.hpp"
#include "comum/arquivo.hpp"
#include "comum/tempo.hpp"
#include "comum/utf8.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

namespace quintara {

namespace {

// Turns a version file name into its display time by undoing the name's form:
// "2024-05-02_14-30-00.md" loses ".md", its first "_" becomes a space and every "-" becomes ":",
// giving "2024:05:02 14:30:00".
std::string quando_de(std::string nome) {
    while (nome.ends_with(".md")) nome.resize(nome.size() - 3);
    if (const auto sublinhado = nome.find('_'); sublinhado != std::string::npos) nome[sublinhado] = ' ';
    std::replace(nome.begin(), nome.end(), '-', ':');
    return nome;
}

void listar_em(const std::filesystem::path& pasta_cofre, const std::filesystem::path& pasta,
               std::vector<EntradaDocumento>& lista, LimitesDaCaminhada& limites) {
    // When limites.entrar refuses this folder, nothing below it is listed.
    if (!limites.entrar(pasta)) return;
    struct stat atributos {};
    std::error_code erro;
    std::filesystem::directory_iterator entradas(pasta, erro), fim;
    for (; !erro && entradas != fim; entradas.increment(erro)) {
        const std::filesystem::path& caminho = entradas->path();
        const std::string nome = texto_do_caminho(caminho.filename());
        if (nome.starts_with('.')) continue;
        if (::stat(caminho.c_str(), &atributos) != 0) continue;  // links followed; one to nowhere is skipped
        if (S_ISDIR(atributos.st_mode)) {
            // These folders are neither listed nor walked; any other folder is walked before the
            // next entry.
            if (nome != "anexos" && nome != "Sessões") listar_em(pasta_cofre, caminho, lista, limites);
            continue;
        }
        // Compared lowercased, so "Laudo.PDF" is listed with tipo "pdf".
        const std::string tipo = minusculas_ascii(extensao_de(caminho));
        if (tipo != "md" && tipo != "pdf") continue;
        lista.push_back({.caminho = obter_caminho_relativo(pasta_cofre, caminho),
                         .nome = nome,
                         .tipo = tipo,
                         .alterado_em = formatar_rfc3339_local(atributos.st_mtim)});
    }
}

// Ten minutes: the least age the newest history entry must have before an ordinary save keeps
// another version.
constexpr std::int64_t INTERVALO_ENTRE_VERSOES = 600;  // seconds
constexpr std::int64_t NANO = 1'000'000'000;

struct FecharPasta {
    void operator()(DIR* pasta) const { ::closedir(pasta); }
};

// Whole seconds from `antes` to `depois`, truncated toward zero (negative when `antes` is later).
std::int64_t segundos_entre(const timespec& antes, const timespec& depois) {
    // Works in 64-bit nanoseconds before dividing. With antes at 10.9 s and depois at 12.1 s this
    // gives 1.2e9 ns, hence 1 s. Any negative result is below 600, so an entry dated in the future
    // counts as recent.
    const std::int64_t nanos = (static_cast<std::int64_t>(depois.tv_sec) - antes.tv_sec) * NANO +
                               (static_cast<std::int64_t>(depois.tv_nsec) - antes.tv_nsec);
    return nanos / NANO;
}

// Whether any entry of the history folder was written less than ten minutes ago (or lies in the
// future). Only the listing and each entry's own times are read, never a file's content.
bool tem_entrada_recente(const std::filesystem::path& pasta, const timespec& momento) {
    // The deleter closes the listing on every exit, the throws included.
    std::unique_ptr<DIR, FecharPasta> lista(::opendir(pasta.c_str()));
    if (!lista) throw erro_do_sistema(errno, pasta);
    const int descritor = ::dirfd(lista.get());
    for (;;) {
        // readdir answers null both at the end and on failure; only a nonzero errno set during
        // this call tells them apart.
        errno = 0;
        const dirent* entrada = ::readdir(lista.get());
        if (!entrada) {
            if (errno != 0) throw erro_do_sistema(errno, pasta);
            return false;
        }
        if (std::strcmp(entrada->d_name, ".") == 0 || std::strcmp(entrada->d_name, "..") == 0) continue;
        struct stat atributos {};
        if (::fstatat(descritor, entrada->d_name, &atributos, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
        // Any entry counts, whatever its name or kind; a link's own time is read, not its
        // target's.
        if (segundos_entre(atributos.st_mtim, momento) < INTERVALO_ENTRE_VERSOES) return true;
    }
}

}  // namespace

void guardar_versao(const std::filesystem::path& pasta_cofre, std::string_view caminho, std::string_view texto,
                    QuandoGuardar quando) {
    guardar_versao(pasta_cofre, caminho, texto, agora(), quando);
}

void guardar_versao(const std::filesystem::path& pasta_cofre, std::string_view caminho, std::string_view texto,
                    const timespec& momento, QuandoGuardar quando) {
    const std::filesystem::path pasta = caminho_do_historico(pasta_cofre, caminho);
    std::error_code erro;
    // Created before the age check, so opendir in tem_entrada_recente finds the folder even for
    // the first version.
    std::filesystem::create_directories(pasta, erro);
    if (erro) throw erro_do_sistema(erro.value(), pasta);
    // QuandoGuardar::sempre skips the age check altogether.
    if (quando == QuandoGuardar::a_cada_dez_minutos && tem_entrada_recente(pasta, momento)) return;
    // The zero-padded "%Y-%m-%d_%H-%M-%S" name makes ordering by name follow the time of writing.
    gravar_arquivo_livre_cofre(pasta_cofre, pasta, formatar_local(momento, "%Y-%m-%d_%H-%M-%S"), ".md", texto);
}

std::filesystem::path caminho_do_historico(const std::filesystem::path& pasta_cofre, std::string_view caminho) {
    std::filesystem::path historico = pasta_cofre / ".historico";
    // Each name that nomes_do_caminho yields becomes one folder level below ".historico".
    for (std::string_view nome : nomes_do_caminho(caminho)) historico /= std::string(nome);
    return historico;
}

std::vector<EntradaVersao> listar_versoes(const std::filesystem::path& pasta_historico) {
    std::vector<EntradaVersao> versoes;
    std::error_code erro;
    std::filesystem::directory_iterator entradas(pasta_historico, erro), fim;
    for (; !erro && entradas != fim; entradas.increment(erro)) {
        std::string nome = texto_do_caminho(entradas->path().filename());
        // Entries that are not ".md" files are skipped. A listing error ends the loop quietly,
        // keeping what was already gathered.
        if (nome.size() <= 2 || !nome.ends_with(".md")) continue;
        versoes.push_back({.id = nome, .quando = quando_de(nome)});
    }
    return versoes;
}

void ordenar_versoes(std::vector<EntradaVersao>& versoes) {
    std::stable_sort(versoes.begin(), versoes.end(), [](const auto& a, const auto& b) { return a.id > b.id; });
}

void listar_documentos(const std::filesystem::path& pasta_cofre, const std::filesystem::path& pasta,
                       std::vector<EntradaDocumento>& lista) {
    // Each listing starts with fresh limits.
    LimitesDaCaminhada limites;
    listar_em(pasta_cofre, pasta, lista, limites);
}

void ordenar_documentos(std::vector<EntradaDocumento>& documentos) {
    // Names made by novo_documento begin with "%Y-%m-%d", so later dates come first.
    std::stable_sort(documentos.begin(), documentos.end(), [](const auto& a, const auto& b) { return a.nome > b.nome; });
}

}  // namespace quintara
