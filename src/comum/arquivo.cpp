#include "comum/arquivo.hpp"

#include "comum/descritor.hpp"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace quintara {

namespace {

void escrever_tudo(int fd, std::string_view conteudo, const std::filesystem::path& caminho) {
    while (!conteudo.empty()) {
        ssize_t n = ::write(fd, conteudo.data(), conteudo.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            throw erro_do_sistema(errno, caminho);
        }
        conteudo.remove_prefix(static_cast<size_t>(n));
    }
}

bool sem_travas(int codigo) {
    return codigo == ENOLCK || codigo == EOPNOTSUPP || codigo == ENOSYS;
}

// Whether the name still leads to the file `fd` has open.
bool ainda_no_nome(int fd, const std::filesystem::path& temporario) {
    struct stat aberto {}, atual {};
    if (::fstat(fd, &aberto) != 0) throw erro_do_sistema(errno, temporario);
    if (::stat(temporario.c_str(), &atual) != 0) {
        if (errno == ENOENT) return false;
        throw erro_do_sistema(errno, temporario);
    }
    return aberto.st_dev == atual.st_dev && aberto.st_ino == atual.st_ino;
}

// Waits for our turn on the temporary file `fd` was opened as. False when, by the time the turn
// came, the name no longer leads to that file (the writer before us renamed it onto the target,
// or a leftover was deleted), so the caller opens the name afresh.
bool tomar_a_vez(int fd, const std::filesystem::path& temporario) {
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        // A file system without locks: write unserialised, as if the lock were taken.
        if (sem_travas(errno)) return true;
        throw erro_do_sistema(errno, temporario);
    }
    return ainda_no_nome(fd, temporario);
}

// Writes `conteudo` into the target's temporary file once this writer's turn on it has come;
// answers the open file, the turn still held. A failure leaves the temporary file in place.
int escrever_temporario(const std::filesystem::path& destino, std::string_view conteudo) {
    const std::filesystem::path nome = destino.filename();
    if (nome.empty() || nome == "." || nome == "..") throw Erro("Arquivo inválido.");
    const std::filesystem::path temporario = caminho_temporario(destino);
    for (;;) {
        Descritor fd(::open(temporario.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
        if (fd.get() < 0) throw erro_do_sistema(errno, temporario);
        if (!tomar_a_vez(fd.get(), temporario)) continue;
        if (::ftruncate(fd.get(), 0) != 0) throw erro_do_sistema(errno, temporario);
        escrever_tudo(fd.get(), conteudo, temporario);
        const int nosso = ::dup(fd.get());
        if (nosso < 0) throw erro_do_sistema(errno, temporario);
        return nosso;
    }
}

}  // namespace

void sincronizar_pasta(const std::filesystem::path& pasta) {
    Descritor fd(::open(pasta.empty() ? "." : pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) throw erro_do_sistema(errno, pasta);
    if (::fsync(fd.get()) != 0 && errno != EINVAL) throw erro_do_sistema(errno, pasta);
}

SubstituicaoPreparada::SubstituicaoPreparada(std::filesystem::path destino, std::string_view conteudo)
    : destino_(std::move(destino)) {
    // Kept open, and with it the turn, until the rename or the drop.
    fd_ = escrever_temporario(destino_, conteudo);
}

SubstituicaoPreparada::SubstituicaoPreparada(SubstituicaoPreparada&& outra) noexcept
    : destino_(std::move(outra.destino_)), fd_(std::exchange(outra.fd_, -1)) {}

SubstituicaoPreparada::~SubstituicaoPreparada() {
    if (fd_ < 0) return;
    // Still ours while the turn is held: nobody else may have renamed or replaced it.
    ::unlink(caminho_temporario(destino_).c_str());
    ::close(fd_);
}

void SubstituicaoPreparada::gravar_no_disco() {
    if (::fdatasync(fd_) != 0) throw erro_do_sistema(errno, caminho_temporario(destino_));
}

void SubstituicaoPreparada::substituir() {
    const std::filesystem::path temporario = caminho_temporario(destino_);
    if (::rename(temporario.c_str(), destino_.c_str()) != 0) throw erro_do_sistema(errno, destino_);
    ::close(std::exchange(fd_, -1));
}

Erro erro_do_sistema(int codigo, const std::filesystem::path& caminho) {
    return Erro(texto_do_sistema(codigo) + " (" + caminho.string() + ")");
}

std::filesystem::path caminho_temporario(const std::filesystem::path& destino) {
    std::filesystem::path temporario = destino;
    temporario += SUFIXO_TEMPORARIO;
    return temporario;
}

void gravar_atomico(const std::filesystem::path& destino, std::string_view conteudo) {
    const Descritor fd(escrever_temporario(destino, conteudo));
    const std::filesystem::path temporario = caminho_temporario(destino);
    if (::fsync(fd.get()) != 0) throw erro_do_sistema(errno, temporario);
    // The turn is held until the rename is done: the next writer then finds a new file.
    if (::rename(temporario.c_str(), destino.c_str()) != 0) throw erro_do_sistema(errno, destino);
    sincronizar_pasta(destino.parent_path());
}

bool apagar_temporario_largado(const std::filesystem::path& temporario) {
    Descritor fd(::open(temporario.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT || errno == ELOOP) return false;
        throw erro_do_sistema(errno, temporario);
    }
    struct stat atributos {};
    if (::fstat(fd.get(), &atributos) != 0) throw erro_do_sistema(errno, temporario);
    if (!S_ISREG(atributos.st_mode)) return false;
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) return false;  // a writer is filling it or renaming it now
        if (sem_travas(errno)) break;
        throw erro_do_sistema(errno, temporario);
    }
    // Holding the turn, the name cannot change under us: a writer renames only the file whose
    // turn it holds, and creates one only where nothing is. A writer waiting for this file finds
    // the name gone once it gets the turn, and starts afresh.
    if (!ainda_no_nome(fd.get(), temporario)) return false;
    if (::unlink(temporario.c_str()) != 0) {
        if (errno == ENOENT) return false;
        throw erro_do_sistema(errno, temporario);
    }
    return true;
}

std::string ler_arquivo_inteiro(const std::filesystem::path& caminho) {
    const Descritor fd = abrir_para_ler(caminho);
    return ler_arquivo_aberto(fd.get(), caminho);
}

Descritor abrir_para_ler(const std::filesystem::path& caminho) {
    // Non-blocking open: a FIFO with a document's name must not hold the caller forever.
    Descritor fd(::open(caminho.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) throw erro_do_sistema(errno, caminho);
    return fd;
}

std::string ler_arquivo_aberto(int fd, const std::filesystem::path& caminho) {
    struct stat atributos {};
    if (::fstat(fd, &atributos) != 0) throw erro_do_sistema(errno, caminho);
    if (S_ISDIR(atributos.st_mode)) throw erro_do_sistema(EISDIR, caminho);
    std::string bytes;
    if (S_ISREG(atributos.st_mode)) bytes.reserve(static_cast<std::size_t>(atributos.st_size));
    char bloco[65536];
    for (;;) {
        const ssize_t n = ::read(fd, bloco, sizeof bloco);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw erro_do_sistema(errno, caminho);
        }
        if (n == 0) return bytes;
        bytes.append(bloco, static_cast<std::size_t>(n));
    }
}

bool existe(const std::filesystem::path& caminho) {
    struct stat atributos {};
    return ::lstat(caminho.c_str(), &atributos) == 0;
}

bool pasta_existente(const std::filesystem::path& caminho) {
    struct stat atributos {};
    return ::stat(caminho.c_str(), &atributos) == 0 && S_ISDIR(atributos.st_mode);
}

bool renomear_sem_substituir(const std::filesystem::path& origem, const std::filesystem::path& destino) {
    if (::renameat2(AT_FDCWD, origem.c_str(), AT_FDCWD, destino.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) return false;
    if (errno != EINVAL && errno != ENOSYS) throw erro_do_sistema(errno, origem);
    // A file system that cannot rename without replacing: look first, then rename.
    struct stat atributos {};
    if (::lstat(destino.c_str(), &atributos) == 0) return false;
    if (::rename(origem.c_str(), destino.c_str()) != 0) throw erro_do_sistema(errno, origem);
    return true;
}

bool criar_pasta_nova(const std::filesystem::path& caminho) {
    if (::mkdir(caminho.c_str(), 0777) == 0) return true;
    if (errno == EEXIST) return false;
    throw erro_do_sistema(errno, caminho);
}

bool criar_arquivo_novo(const std::filesystem::path& caminho) {
    Descritor fd(::open(caminho.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.get() >= 0) return true;
    if (errno == EEXIST) return false;
    throw erro_do_sistema(errno, caminho);
}

}  // namespace quintara
