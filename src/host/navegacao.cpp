#include "host/navegacao.hpp"

#include "comum/url.hpp"
#include "host/ponte.hpp"

namespace quintara {

DestinoDaNavegacao decidir_navegacao(std::string_view endereco, bool nova_janela) {
    if (!nova_janela && pagina_do_aplicativo(endereco)) return DestinoDaNavegacao::nesta_janela;
    if (endereco_web(endereco)) return DestinoDaNavegacao::navegador_do_sistema;
    return DestinoDaNavegacao::recusada;
}

}  // namespace quintara
