#include "painel/salvar_arquivo.hpp"

#include "cofre/nome_arquivo.hpp"
#include "comum/argumentos.hpp"
#include "comum/base64.hpp"
#include "comum/erro.hpp"
#include "sistema/dialogos.hpp"
#include "sistema/servicos.hpp"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

namespace quintara {

namespace {

// Creates or truncates `caminho` and writes every byte, in place: no temporary file, so a
// failure may leave part of it behind.
void gravar_bytes(const std::filesystem::path& caminho, const std::vector<std::uint8_t>& bytes) {
    const int fd = ::open(caminho.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw Erro(texto_do_sistema(errno));
    std::size_t feitos = 0;
    while (feitos < bytes.size()) {
        const ssize_t escritos = ::write(fd, bytes.data() + feitos, bytes.size() - feitos);
        if (escritos < 0 && errno == EINTR) continue;
        if (escritos <= 0) {
            const int erro = escritos < 0 ? errno : EIO;
            ::close(fd);
            throw Erro(texto_do_sistema(erro));
        }
        feitos += static_cast<std::size_t>(escritos);
    }
    // A delayed write error (a full disk on some file systems) shows up only here.
    if (::close(fd) != 0 && errno != EINTR) throw Erro(texto_do_sistema(errno));
}

}  // namespace

Resposta painel_salvar_arquivo(const Argumentos& argumentos) {
    const std::string nome = argumentos.texto("nome");
    const auto bytes = decodificar_base64(argumentos.texto("corpo"));
    if (!bytes) throw Erro("Arquivo inválido.");
    // Proposed so that it can be written as proposed: within the file system's limit, extension kept.
    const auto destino =
        dialogos().salvar_arquivo(argumentos.janela(), caber_com_extensao(limpar_nome_arquivo(nome), 0));
    if (!destino) return Json(false);
    gravar_bytes(*destino, *bytes);
    return Json(true);
}

}  // namespace quintara
