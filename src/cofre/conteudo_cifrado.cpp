#include "cofre/conteudo_cifrado.hpp"

#include "cofre/caminhos.hpp"
#include "cofre/senha_do_cofre.hpp"
#include "cofre/trava_de_escrita.hpp"
#include "comum/arquivo.hpp"
#include "comum/descritor.hpp"
#include "comum/erro.hpp"
#include "comum/paralelo.hpp"
#include "cripto/arquivo_cifrado.hpp"

#include <atomic>
#include <functional>
#include <optional>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace quintara {

namespace {

std::atomic<Selagem> SELAGEM{nullptr};

std::string selar(const Chave& chave, std::string_view texto) {
    const Selagem trocada = SELAGEM.load();
    return trocada ? trocada(chave, texto) : cifrar_conteudo(chave, texto);
}

// A batch ends at whichever comes first: small enough that a save waiting for the vault's write
// lock waits well under a second, large enough that one flush serves many files.
constexpr std::size_t ARQUIVOS_POR_LOTE = 128;
constexpr std::size_t BYTES_POR_LOTE = 16 << 20;

// What one file becomes: its new bytes, or nothing when it already has the wanted form. Throws
// Erro with the sentence that stops the pass.
using Conversao = std::function<std::optional<std::string>(const std::filesystem::path&, const std::string&)>;

// The batch's files as they were read, kept open until the new names are on disk. While a file
// is open, the rename over its name does not free it: freeing (on a file system mounted with
// discard and no journal, a discard the rename waits for with the folder locked) happens when
// it is closed, on the pool, and the old blocks go back only after the folder flush.
class Originais {
public:
    std::string ler(const std::filesystem::path& caminho) {
        fds_.emplace_back(abrir_para_ler(caminho));
        return ler_arquivo_aberto(fds_.back().get(), caminho);
    }

    void fechar() {
        em_paralelo(
            fds_.size(), [&](std::size_t i) { fds_[i].fechar(); }, auxiliares_do_processador());
    }

private:
    std::vector<Descritor> fds_;
};

// Closes one batch's old files beside the next batch, which waits for it only before handing
// over its own; the pass returns once every batch's are closed.
class Fechamento {
public:
    Fechamento() = default;
    Fechamento(const Fechamento&) = delete;
    Fechamento& operator=(const Fechamento&) = delete;
    ~Fechamento() { esperar(); }

    void fechar(Originais originais) {
        esperar();
        fechando_ = std::thread([originais = std::move(originais)]() mutable { originais.fechar(); });
    }

    void esperar() {
        if (fechando_.joinable()) fechando_.join();
    }

private:
    std::thread fechando_;
};

// Converts every vault file in batches, each under the vault's write lock from the first read to
// the last rename, so that no save is ever overwritten by an older text and saves go on between
// batches. What makes a crash at any moment safe, in order:
//   1. each file's new bytes go to its "<name>.salvando" (the writers' turn on it held); a crash
//      here leaves the files as they were and leftovers the next pass deletes;
//   2. every new file's bytes flushed to disk before any rename (one fdatasync per file from
//      the pool: measured no slower than one syncfs, which would also wait for whatever else
//      the file system holds unwritten), so a renamed name never leads to bytes that are not
//      there;
//   3. `antes_de_trocar` runs (sealing checks the password file is still there);
//   4. the renames, then one flush of each folder they touched, before the lock is let go and the
//      next batch starts: a crash loses at most renames of this batch, whose files then still
//      hold their old, whole form;
//   5. only then are the old files closed, and so freed.
// The password file is never touched here: protecting writes and flushes it before the first
// batch, removing deletes it only after the last one. The steps inside 2, 4 and 5 run on the
// pool: they wait on the disk, not on the processor, and their order among themselves does not
// matter.
std::uint64_t converter_em_lotes(const std::filesystem::path& pasta_cofre, const Conversao& converter,
                                 const std::function<void()>& antes_de_trocar) {
    const std::vector<std::filesystem::path> arquivos = listar_arquivos_cofre(pasta_cofre);
    std::uint64_t convertidos = 0;
    Fechamento fechamento;
    for (std::size_t inicio = 0; inicio < arquivos.size();) {
        const auto trava = travar_escritas_do_cofre();
        Originais originais;
        std::vector<std::string> lidos;
        std::size_t bytes = 0;
        while (inicio + lidos.size() < arquivos.size() && lidos.size() < ARQUIVOS_POR_LOTE && bytes < BYTES_POR_LOTE) {
            lidos.push_back(originais.ler(arquivos[inicio + lidos.size()]));
            bytes += lidos.back().size();
        }

        std::vector<std::optional<SubstituicaoPreparada>> preparadas(lidos.size());
        em_paralelo(
            lidos.size(),
            [&](std::size_t i) {
                const std::filesystem::path& caminho = arquivos[inicio + i];
                std::optional<std::string> novo = converter(caminho, lidos[i]);
                if (novo) preparadas[i].emplace(caminho, *novo);
            },
            auxiliares_do_processador());

        std::vector<SubstituicaoPreparada*> trocas;
        std::set<std::filesystem::path> pastas;
        for (auto& preparada : preparadas) {
            if (!preparada) continue;
            trocas.push_back(&*preparada);
            pastas.insert(preparada->destino().parent_path());
        }
        if (!trocas.empty()) {
            em_paralelo(
                trocas.size(), [&](std::size_t i) { trocas[i]->gravar_no_disco(); }, auxiliares_do_processador());
            antes_de_trocar();
            em_paralelo(
                trocas.size(), [&](std::size_t i) { trocas[i]->substituir(); }, auxiliares_do_processador());
            convertidos += trocas.size();
            const std::vector<std::filesystem::path> tocadas(pastas.begin(), pastas.end());
            em_paralelo(
                tocadas.size(), [&](std::size_t i) { sincronizar_pasta(tocadas[i]); }, auxiliares_do_processador());
        }
        fechamento.fechar(std::move(originais));
        inicio += lidos.size();
    }
    return convertidos;
}

}  // namespace

void trocar_selagem(Selagem selagem) {
    SELAGEM.store(selagem);
}

std::uint64_t cifrar_arquivos_cofre(const std::filesystem::path& pasta_cofre, const Chave& chave) {
    const auto selar_e_conferir = [&](const std::filesystem::path& caminho,
                                      const std::string& bytes) -> std::optional<std::string> {
        if (tem_forma_cifrada(bytes)) return std::nullopt;
        std::string selado = selar(chave, bytes);
        if (decifrar_conteudo(chave, selado) != bytes) {
            throw Erro("Conferência falhou em " + obter_caminho_relativo(pasta_cofre, caminho) + "; nada foi perdido.");
        }
        return selado;
    };
    // A file sealed without the password file could never be opened again.
    const auto exigir_senha = [&] {
        if (!cofre_tem_senha(pasta_cofre)) throw Erro("Arquivo da senha do cofre não encontrado.");
    };
    return converter_em_lotes(pasta_cofre, selar_e_conferir, exigir_senha);
}

void decifrar_arquivos_cofre(const std::filesystem::path& pasta_cofre, const Chave& chave) {
    const auto abrir = [&](const std::filesystem::path& caminho,
                           const std::string& bytes) -> std::optional<std::string> {
        if (!tem_forma_cifrada(bytes)) return std::nullopt;
        try {
            return decifrar_conteudo(chave, bytes);
        } catch (const Erro& erro) {
            throw Erro(std::string(erro.what()) + " (" + obter_caminho_relativo(pasta_cofre, caminho) + ")");
        }
    };
    converter_em_lotes(pasta_cofre, abrir, [] {});
}

}  // namespace quintara
