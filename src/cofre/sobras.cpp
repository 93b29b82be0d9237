/*
 * Takes the write lock again for each temporary file, so writers wait for at most one deletion at
 * a time.
 */
#include "cofre/sobras.hpp"

#include "cofre/caminhos.hpp"
#include "cofre/trava_de_escrita.hpp"
#include "comum/arquivo.hpp"

namespace quintara {

void apagar_sobras_de_gravacao(const std::filesystem::path& pasta_cofre) {
    for (const std::filesystem::path& temporario : listar_temporarios_cofre(pasta_cofre)) {
        const auto trava = travar_escritas_do_cofre();
        apagar_temporario_largado(temporario);
    }
}

}  // namespace quintara
