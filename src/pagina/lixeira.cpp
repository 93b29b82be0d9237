#include "pagina/lixeira.hpp"

#include "cofre/caminhos.hpp"
#include "comum/erro.hpp"
#include "comum/tempo.hpp"
#include "lib/servicos.hpp"
#include "sistema/lixeira.hpp"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

namespace quintara {

void mover_para_lixeira(const std::filesystem::path& pasta_cofre, const std::filesystem::path& item) {
    try {
        lixeira().mover(item);
        return;
    } catch (const std::exception&) {
        // The trash's reason is not the user's concern: the vault's own bin takes the item.
    }
    const std::filesystem::path destino = pasta_cofre / ".lixeira" / formatar_local(agora(), "%Y-%m-%d_%H-%M-%S") /
                                          obter_caminho_relativo(pasta_cofre, item);
    if (!destino.has_parent_path()) throw Erro("Caminho inválido.");
    std::error_code erro;
    std::filesystem::create_directories(destino.parent_path(), erro);
    if (erro) throw Erro(erro.message() + " (" + destino.parent_path().string() + ")");
    // Two deletions of the same path in one second must not replace each other.
    if (::renameat2(AT_FDCWD, item.c_str(), AT_FDCWD, destino.c_str(), RENAME_NOREPLACE) != 0) {
        throw Erro(texto_do_sistema(errno) + " (" + item.string() + ")");
    }
}

}  // namespace quintara
