#include "pagina/lixeira.hpp"

#include "cofre/caminhos.hpp"
#include "comum/arquivo.hpp"
#include "comum/erro.hpp"
#include "comum/tempo.hpp"
#include "sistema/lixeira.hpp"
#include "sistema/servicos.hpp"

#include <cerrno>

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
    if (!renomear_sem_substituir(item, destino)) throw erro_do_sistema(EEXIST, destino);
}

}  // namespace quintara
