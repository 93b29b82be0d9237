#include "host/automacao.hpp"

#include <cstdlib>

namespace quintara {

RespostasDeAutomacao respostas_de_automacao(bool automacao) {
    RespostasDeAutomacao respostas;
    if (!automacao) return respostas;
    if (const char* fila = std::getenv("COFRE_AUTOMACAO_DIALOGOS"); fila && *fila) respostas.fila_de_dialogos = fila;
    if (const char* disco = std::getenv("COFRE_AUTOMACAO_DISCO")) respostas.disco = disco;
    return respostas;
}

}  // namespace quintara
