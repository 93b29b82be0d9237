#include "pagina/busca.hpp"

#include "cofre/controle.hpp"
#include "cofre/pacientes.hpp"
#include "cofre/senha_do_cofre.hpp"
#include "comum/descritor.hpp"
#include "comum/erro.hpp"
#include "comum/paralelo.hpp"
#include "comum/tarefas.hpp"
#include "comum/utf8.hpp"
#include "cripto/arquivo_cifrado.hpp"
#include "cripto/chave_sessao.hpp"
#include "cofre/config.hpp"
#include "pagina/busca_texto.hpp"
#include "pagina/nomes.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace quintara {

namespace {

constexpr std::string_view PASTA_SESSOES = "Sessões";

// A document as the walk finds it: its path below the patient folder.
struct DocumentoRelativo {
    std::string caminho;
    std::optional<std::string> data_da_sessao;
};

struct Entrada {
    std::string nome;
    unsigned char tipo;  // DT_DIR, DT_REG, DT_LNK, … as the listing gives it
};

// The entries of an open folder, hidden names and "anexos" left out; false when it cannot be
// listed. Read with getdents64 straight into a buffer: no stream to allocate per folder.
bool listar(int fd, std::vector<Entrada>& entradas) {
    alignas(dirent64) char bloco[32768];
    for (;;) {
        const ssize_t n = ::getdents64(fd, bloco, sizeof bloco);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return true;
        for (ssize_t i = 0; i < n;) {
            const auto* entrada = reinterpret_cast<const dirent64*>(bloco + i);
            const std::string_view nome = entrada->d_name;
            if (!nome.starts_with('.') && nome != "anexos") entradas.push_back({std::string(nome), entrada->d_type});
            i += entrada->d_reclen;
        }
    }
}

// One patient folder's walk. Folders are opened relative to the patient folder, so that the
// system does not look up the vault's whole path again for each one, and each is listed and
// closed before the walk goes deeper: one folder open at a time, however deep the tree.
class Caminhada {
public:
    Caminhada(int raiz, const std::filesystem::path& pasta, LimitesDaCaminhada& limites,
              std::vector<DocumentoRelativo>& lista)
        : raiz_(raiz), pasta_(pasta), limites_(limites), lista_(lista) {}

    void andar(int fd, bool fechar, const std::string& relativo, bool pasta_de_sessoes,
               const std::optional<std::string>& data) {
        struct stat atributos {};
        std::vector<Entrada> entradas;
        // A folder entered before (a link back up the tree) is not walked again.
        const bool entrou = ::fstat(fd, &atributos) == 0 &&
                            limites_.entrar(relativo.empty() ? pasta_ : pasta_ / relativo, atributos) &&
                            listar(fd, entradas);
        if (fechar) ::close(fd);
        if (!entrou) return;
        for (const Entrada& entrada : entradas) {
            std::string caminho = relativo.empty() ? entrada.nome : relativo + "/" + entrada.nome;
            bool e_pasta = entrada.tipo == DT_DIR;
            if (entrada.tipo == DT_LNK || entrada.tipo == DT_UNKNOWN) {
                struct stat alvo {};  // links followed, wherever they lead
                if (::fstatat(raiz_, caminho.c_str(), &alvo, 0) != 0) continue;
                e_pasta = S_ISDIR(alvo.st_mode);
            }
            if (e_pasta) {
                const int filho = ::openat(raiz_, caminho.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                if (filho < 0) continue;
                andar(filho, true, caminho, entrada.nome == PASTA_SESSOES,
                      pasta_de_sessoes ? prefixo_de_data(entrada.nome) : data);
            } else if (tem_extensao_documento(entrada.nome)) {
                lista_.push_back({std::move(caminho), data});
            }
        }
    }

private:
    int raiz_;
    const std::filesystem::path& pasta_;
    LimitesDaCaminhada& limites_;
    std::vector<DocumentoRelativo>& lista_;
};

// Walks the patient folder open as `raiz` from its top.
void reunir(int raiz, const std::filesystem::path& pasta, LimitesDaCaminhada& limites,
            const std::optional<std::string>& data, std::vector<DocumentoRelativo>& lista) {
    // The listing reads through `raiz`'s own position; everything below is opened afresh.
    Caminhada(raiz, pasta, limites, lista).andar(raiz, false, "", pasta.filename() == PASTA_SESSOES, data);
}

// Hits are ranked by: title hits first, then the later date (the empty date last), then the
// order found (patient order, then walk order).
struct Posicao {
    bool no_titulo = false;
    std::string data;
    std::size_t paciente = 0;
    std::size_t documento = 0;
};

bool antes(const Posicao& a, const Posicao& b) {
    if (a.no_titulo != b.no_titulo) return a.no_titulo;
    if (a.data != b.data) return a.data > b.data;
    if (a.paciente != b.paciente) return a.paciente < b.paciente;
    return a.documento < b.documento;
}

// The best hits seen so far, at most 200. A hit that could not enter is dropped before its
// snippet is made, so that a query matching most of the vault makes few snippets.
class Selecao {
public:
    bool admite(const Posicao& posicao) {
        if (!cheia_.load(std::memory_order_acquire)) return true;  // it only fills up, never empties
        std::lock_guard trava(mutex_);
        return antes(posicao, itens_.front().first);
    }

    void inserir(Posicao posicao, ResultadoBusca resultado) {
        std::lock_guard trava(mutex_);
        const auto pior_primeiro = [](const auto& a, const auto& b) { return antes(a.first, b.first); };
        if (itens_.size() == MAIS_RESULTADOS_DA_BUSCA) {
            if (!antes(posicao, itens_.front().first)) return;
            std::pop_heap(itens_.begin(), itens_.end(), pior_primeiro);
            itens_.pop_back();
        }
        itens_.emplace_back(std::move(posicao), std::move(resultado));
        std::push_heap(itens_.begin(), itens_.end(), pior_primeiro);
        if (itens_.size() == MAIS_RESULTADOS_DA_BUSCA) cheia_.store(true, std::memory_order_release);
    }

    std::vector<ResultadoBusca> ordenados() {
        std::sort_heap(itens_.begin(), itens_.end(), [](const auto& a, const auto& b) { return antes(a.first, b.first); });
        std::vector<ResultadoBusca> lista;
        lista.reserve(itens_.size());
        for (auto& item : itens_) lista.push_back(std::move(item.second));
        return lista;
    }

private:
    std::mutex mutex_;
    std::vector<std::pair<Posicao, ResultadoBusca>> itens_;  // a heap, the worst hit on top
    std::atomic<bool> cheia_{false};                         // 200 hits are kept
};

// One word of the query and what the text can tell about it: a word holding one of the marks
// that cleaning turns into spaces never occurs in a cleaned text.
struct Palavra {
    std::string texto;
    bool com_marca = false;
};

// One patient of the search.
struct PacienteDaBusca {
    PastaPaciente pasta;
    PacienteCofre entrada;      // caminho, nome and encerrado; no record fields, no count
    std::vector<bool> no_nome;  // per word: it occurs in the folded name
    bool recusado = false;      // the path rules refuse the folder's name
};

// What decides whether the plain text of a document may be had: the password state at the
// start and a copy of the key, wiped when the search ends. The lock is asked for afresh for
// each document, as every vault read does, so a lock during a search stops the decrypting.
struct Acesso {
    bool tem_senha = false;
    std::optional<Chave> chave;
};

// The bytes of a Markdown document (`relativo` to the open folder `pasta`) for the search:
// false when it is larger than the limit, cannot be read, or may not be opened (locked,
// damaged, another vault's).
bool ler_para_busca(int pasta, const std::string& relativo, const Acesso& acesso, std::string& texto) {
    // Non-blocking: a FIFO named like a document must not hold the search.
    const int fd = ::openat(pasta, relativo.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat atributos {};
    // Only a regular file has a size to trust: a link may lead to a device that never ends.
    bool lido = ::fstat(fd, &atributos) == 0 && S_ISREG(atributos.st_mode) &&
                static_cast<std::uint64_t>(atributos.st_size) <= MAIOR_TEXTO_DA_BUSCA;
    if (lido) {
        const auto tamanho = static_cast<std::size_t>(atributos.st_size);
        texto.resize(tamanho + 1);
        std::size_t total = 0;
        for (;;) {
            if (total == texto.size()) {
                // It grew since it was measured: read on only within the limit, so that a file
                // still being written cannot hold more than that much memory.
                if (texto.size() > MAIOR_TEXTO_DA_BUSCA) {
                    lido = false;
                    break;
                }
                texto.resize(std::min<std::size_t>(texto.size() * 2, MAIOR_TEXTO_DA_BUSCA + 1));
            }
            const ssize_t n = ::read(fd, texto.data() + total, texto.size() - total);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                lido = n == 0;
                break;
            }
            total += static_cast<std::size_t>(n);
            // A short read that brings exactly the size the file has is its end: a file that
            // grew meanwhile would have filled the one spare byte.
            if (total == tamanho && texto.size() == tamanho + 1) break;
        }
        texto.resize(total);
    }
    ::close(fd);
    if (!lido) return false;
    if (tem_forma_cifrada(texto)) {
        if (!acesso.chave || !tem_chave_sessao()) return false;
        try {
            texto = decifrar_conteudo(*acesso.chave, texto);
        } catch (const std::exception&) {
            return false;
        }
        return true;
    }
    return !acesso.tem_senha || tem_chave_sessao();
}

// The file name less its last extension, as text.
std::string tronco(std::string_view caminho) {
    std::string nome = corrigir_utf8(caminho.substr(caminho.rfind('/') + 1));
    if (const std::size_t ponto = nome.rfind('.'); ponto != std::string::npos && ponto != 0 && nome != "..") {
        nome.resize(ponto);
    }
    return nome;
}

// Buffers of one pool thread, kept between documents; a large one is let go after use.
struct Memoria {
    std::string bruto, dobrado;
    void aliviar() {
        constexpr std::size_t GRANDE = 1 << 20;
        if (bruto.capacity() > GRANDE) std::string().swap(bruto);
        if (dobrado.capacity() > GRANDE) std::string().swap(dobrado);
    }
};

class Busca {
public:
    Busca(const std::filesystem::path& pasta_cofre, std::vector<Palavra> palavras, Acesso acesso)
        : pasta_cofre_(pasta_cofre), palavras_(std::move(palavras)), acesso_(std::move(acesso)) {
        for (const Palavra& palavra : palavras_) textos_das_palavras_.push_back(palavra.texto);
    }

    std::vector<ResultadoBusca> executar() {
        // Patient folders are opened relative to their area, held open for the whole search:
        // a lookup of the vault's whole path for each of thousands of patients costs more than
        // reading their documents' folders.
        for (std::string_view area : {AREA_PACIENTES, AREA_ENCERRADOS}) {
            areas_.emplace_back(std::string(area),
                                Descritor(::open((pasta_cofre_ / area).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)));
        }
        // The patient list without document counts: each record is read once, and only in a
        // vault with a password, where it holds the display name.
        std::vector<PacienteDaBusca> pacientes;
        std::vector<std::size_t> ordem;
        {
            auto pastas = listar_pastas_pacientes(pasta_cofre_);
            pacientes.resize(pastas.size());
            em_paralelo(
                pastas.size(), [&](std::size_t i) { preparar(std::move(pastas[i]), pacientes[i]); },
                auxiliares_do_processador());
            std::vector<PacienteCofre> entradas;
            entradas.reserve(pacientes.size());
            for (const PacienteDaBusca& paciente : pacientes) entradas.push_back(paciente.entrada);
            ordem = ordem_dos_pacientes(entradas);
        }
        // Then each patient's folder is walked and its documents read, patients spread over the
        // pool; the found order (patient, then walk) is kept in each hit's rank.
        em_paralelo(
            ordem.size(), [&](std::size_t posicao) { examinar_paciente(pacientes[ordem[posicao]], posicao); },
            auxiliares_do_processador());
        pacientes = {};
        std::vector<ResultadoBusca> resultados = selecao_.ordenados();
        // What the search held is spread over the pool threads' own heaps, which keep freed
        // memory for their next use: searches landing on different threads would add up to
        // several searches' worth of memory kept for nothing. Hand it back now.
        ::malloc_trim(0);
        return resultados;
    }

private:
    // The open folder of the patient's area, or -1.
    int area_de(const PastaPaciente& pasta) const {
        for (const auto& [nome, fd] : areas_) {
            if (nome == pasta.area) return fd.get();
        }
        return -1;
    }

    // The display name: in a vault with a password the record's `nome` when it can be read and
    // has one, else the folder's name.
    std::string nome_de(const PastaPaciente& pasta) const {
        if (acesso_.tem_senha) {
            const std::string registro = pasta.caminho.filename().native() + "/" + std::string(ARQUIVO_DE_CONTROLE);
            std::string texto;
            if (ler_para_busca(area_de(pasta), registro, acesso_, texto) && texto_utf8_valido(texto)) {
                if (auto controle = interpretar_controle(texto); controle && controle->nome) return std::move(*controle->nome);
            }
        }
        return texto_do_caminho(pasta.caminho.filename());
    }

    void preparar(PastaPaciente pasta, PacienteDaBusca& paciente) const {
        paciente.pasta = std::move(pasta);
        paciente.entrada.caminho = obter_caminho_relativo(pasta_cofre_, paciente.pasta.caminho);
        paciente.entrada.encerrado = paciente.pasta.area == AREA_ENCERRADOS;
        try {
            resolver_caminho_cofre(pasta_cofre_, paciente.entrada.caminho);
        } catch (const Erro&) {
            // A name Linux allows and the vault's paths do not ("B:Bruno"): that patient is left
            // out rather than failing every search.
            paciente.recusado = true;
            return;
        }
        paciente.entrada.nome = nome_de(paciente.pasta);
        const std::string nome = normalizar_busca(paciente.entrada.nome);
        for (const Palavra& palavra : palavras_) paciente.no_nome.push_back(nome.find(palavra.texto) != std::string::npos);
    }

    void examinar_paciente(const PacienteDaBusca& paciente, std::size_t posicao) {
        if (paciente.recusado) return;
        const int area = area_de(paciente.pasta);
        if (area < 0) return;
        const int raiz = ::openat(area, paciente.pasta.caminho.filename().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (raiz < 0) return;
        std::vector<DocumentoRelativo> documentos;
        LimitesDaCaminhada limites;  // this walk's own memory of folders entered
        reunir(raiz, paciente.pasta.caminho, limites, std::nullopt, documentos);
        thread_local Memoria memoria;
        for (std::size_t i = 0; i < documentos.size(); ++i) {
            examinar(paciente, raiz, documentos[i], Posicao{false, {}, posicao, i}, memoria);
        }
        memoria.aliviar();
        ::close(raiz);
    }

    void examinar(const PacienteDaBusca& paciente, int raiz, const DocumentoRelativo& documento, Posicao posicao,
                  Memoria& memoria) {
        ResultadoBusca resultado;
        std::string titulo = tronco(documento.caminho);
        if (auto data = prefixo_de_data(titulo)) {
            resultado.data = std::move(*data);
            titulo = aparar_espacos(std::string_view(titulo).substr(10));
        } else if (documento.data_da_sessao) {
            resultado.data = *documento.data_da_sessao;
        }
        const std::string titulo_dobrado = normalizar_busca(titulo);
        bool falta_no_texto = false;
        std::vector<bool> so_no_texto(palavras_.size(), false);
        for (std::size_t i = 0; i < palavras_.size(); ++i) {
            const bool no_titulo = titulo_dobrado.find(palavras_[i].texto) != std::string::npos;
            resultado.no_titulo |= no_titulo;
            so_no_texto[i] = !no_titulo && !paciente.no_nome[i];
            falta_no_texto |= so_no_texto[i];
        }
        const bool markdown = extensao_de(documento.caminho) == "md";
        if (falta_no_texto && !markdown) return;

        posicao.no_titulo = resultado.no_titulo;
        posicao.data = resultado.data;
        // The rank is known before the text is read: a document that could not enter the best
        // 200 whatever its text says is not read at all. Once a rank is turned away it stays so,
        // since the hits kept only get better.
        if (!selecao_.admite(posicao)) return;
        std::string& bruto = memoria.bruto;
        bool com_texto = false;
        if (falta_no_texto) {
            // The text decides: every word missing from the title and the name must be in it.
            if (!ler_para_busca(raiz, documento.caminho, acesso_, bruto)) return;
            if (bruto.find("![") != std::string::npos) {
                // Dropping an image link joins the text around it: only the cleaned text tells.
                if (!texto_utf8_valido(bruto)) return;
                memoria.dobrado = normalizar_busca(limpar_texto_da_busca(bruto));
                for (std::size_t i = 0; i < palavras_.size(); ++i) {
                    if (so_no_texto[i] && memoria.dobrado.find(palavras_[i].texto) == std::string::npos) return;
                }
            } else {
                // Without image links, cleaning only turns marks and runs of white space into one
                // space, and a word holds neither: it occurs in the cleaned text exactly when it
                // has no mark and occurs in the whole text, folded as it stands.
                if (!normalizar_busca_valido(bruto, memoria.dobrado)) return;
                for (std::size_t i = 0; i < palavras_.size(); ++i) {
                    if (!so_no_texto[i]) continue;
                    if (palavras_[i].com_marca) return;
                    const std::string& palavra = palavras_[i].texto;
                    if (!::memmem(memoria.dobrado.data(), memoria.dobrado.size(), palavra.data(), palavra.size())) return;
                }
            }
            com_texto = true;
        }
        if (!selecao_.admite(posicao)) return;  // others may have filled the list meanwhile
        if (markdown && !com_texto) com_texto = ler_para_busca(raiz, documento.caminho, acesso_, bruto) && texto_utf8_valido(bruto);
        if (com_texto) {
            const std::string limpo = limpar_texto_da_busca(bruto);
            resultado.trecho = fazer_trecho(limpo, normalizar_busca(limpo), textos_das_palavras_);
        }
        const std::filesystem::path caminho = paciente.pasta.caminho / documento.caminho;
        resultado.caminho = obter_caminho_relativo(pasta_cofre_, caminho);
        resultado.pasta = paciente.entrada.caminho;
        resultado.paciente = paciente.entrada.nome;
        resultado.titulo = std::move(titulo);
        resultado.tipo = tipo_do_item(caminho);
        resultado.encerrado = paciente.entrada.encerrado;
        selecao_.inserir(std::move(posicao), std::move(resultado));
    }

    std::filesystem::path pasta_cofre_;
    std::vector<Palavra> palavras_;
    std::vector<std::string> textos_das_palavras_;
    Acesso acesso_;
    std::vector<std::pair<std::string, Descritor>> areas_;  // "Pacientes" and "Encerrados", open
    Selecao selecao_;
};

}  // namespace

Json json_do_resultado(const ResultadoBusca& resultado) {
    Json registro = Json::object();
    registro["caminho"] = resultado.caminho;
    registro["pasta"] = resultado.pasta;
    registro["paciente"] = resultado.paciente;
    registro["titulo"] = resultado.titulo;
    registro["tipo"] = resultado.tipo;
    registro["data"] = resultado.data;
    registro["trecho"] = resultado.trecho;
    registro["no_titulo"] = resultado.no_titulo;
    registro["encerrado"] = resultado.encerrado;
    return registro;
}

void reunir_documentos_paciente(LimitesDaCaminhada& limites, const std::filesystem::path& pasta,
                                const std::optional<std::string>& data, std::vector<DocumentoAchado>& lista) {
    const int raiz = ::open(pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (raiz < 0) return;
    std::vector<DocumentoRelativo> relativos;
    reunir(raiz, pasta, limites, data, relativos);
    ::close(raiz);
    for (DocumentoRelativo& documento : relativos) {
        lista.push_back({pasta / documento.caminho, std::move(documento.data_da_sessao)});
    }
}

std::vector<ResultadoBusca> buscar_documentos(const std::filesystem::path& pasta_cofre, std::string_view termo) {
    exigir_cofre_aberto(pasta_cofre);
    std::vector<Palavra> palavras;
    std::size_t caracteres = 0;
    for (std::string& texto : palavras_da_busca(termo)) {
        caracteres += contar_caracteres(texto);
        const bool com_marca = texto.find_first_of("#*=_>`|\\") != std::string::npos;
        palavras.push_back({std::move(texto), com_marca});
    }
    if (caracteres < 2) return {};
    Acesso acesso;
    acesso.tem_senha = cofre_tem_senha(pasta_cofre);
    acesso.chave = obter_chave_sessao();
    return Busca(pasta_cofre, std::move(palavras), std::move(acesso)).executar();
}

Resposta buscar(const Argumentos& argumentos) {
    const std::string termo = argumentos.texto("termo");
    const std::filesystem::path pasta_cofre = exigir_pasta_cofre();
    const auto resultados = tarefas::bloqueante([&] { return buscar_documentos(pasta_cofre, termo); });
    Json lista = Json::array();
    for (const ResultadoBusca& resultado : resultados) lista.push_back(json_do_resultado(resultado));
    return lista;
}

}  // namespace quintara
