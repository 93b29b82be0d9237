#include "comum/arquivo.hpp"

#include "comum/erro.hpp"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace quintara {

namespace {

class Descritor {
public:
    explicit Descritor(int fd) : fd_(fd) {}
    Descritor(const Descritor&) = delete;
    Descritor& operator=(const Descritor&) = delete;
    ~Descritor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    int soltar() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

[[noreturn]] void falhar(const std::filesystem::path& caminho, int codigo) {
    throw Erro(texto_do_sistema(codigo) + " (" + caminho.string() + ")");
}

void escrever_tudo(int fd, std::string_view conteudo, const std::filesystem::path& caminho) {
    while (!conteudo.empty()) {
        ssize_t n = ::write(fd, conteudo.data(), conteudo.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            falhar(caminho, errno);
        }
        conteudo.remove_prefix(static_cast<size_t>(n));
    }
}

void sincronizar_pasta(const std::filesystem::path& pasta) {
    Descritor fd(::open(pasta.empty() ? "." : pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) falhar(pasta, errno);
    if (::fsync(fd.get()) != 0 && errno != EINVAL) falhar(pasta, errno);
}

}  // namespace

std::filesystem::path caminho_temporario(const std::filesystem::path& destino) {
    std::filesystem::path temporario = destino;
    temporario += ".salvando";
    return temporario;
}

void gravar_atomico(const std::filesystem::path& destino, std::string_view conteudo) {
    const std::filesystem::path temporario = caminho_temporario(destino);
    {
        Descritor fd(::open(temporario.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        if (fd.get() < 0) falhar(temporario, errno);
        escrever_tudo(fd.get(), conteudo, temporario);
        if (::fsync(fd.get()) != 0) falhar(temporario, errno);
        if (::close(fd.soltar()) != 0) falhar(temporario, errno);
    }
    if (::rename(temporario.c_str(), destino.c_str()) != 0) falhar(destino, errno);
    sincronizar_pasta(destino.parent_path());
}

}  // namespace quintara
