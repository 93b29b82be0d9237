/*
 * Builds the start-up context from the application's identity and its windows' access lists.
 */
#include "lib/aplicacao.hpp"

namespace quintara {

ContextoAplicacao montar_contexto() {
    return ContextoAplicacao{identidade(), montar_listas_de_acesso()};
}

}  // namespace quintara
