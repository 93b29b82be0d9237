#include "host/navegacao.hpp"

#include "comum/url.hpp"
#include "host/ponte.hpp"

namespace quintara {

namespace {

constexpr std::string_view BLOB_DO_APLICATIVO = "blob:app://localhost/";

bool https(std::string_view endereco) {
    const auto url = analisar_url(endereco);
    return url && url->esquema == "https";
}

}  // namespace

DestinoDaNavegacao decidir_navegacao(std::string_view endereco, bool nova_janela, bool so_https) {
    if (!nova_janela && pagina_do_aplicativo(endereco)) return DestinoDaNavegacao::nesta_janela;
    if (endereco.starts_with(BLOB_DO_APLICATIVO)) return DestinoDaNavegacao::baixar;
    if (endereco_web(endereco) && (!so_https || https(endereco))) return DestinoDaNavegacao::navegador_do_sistema;
    return DestinoDaNavegacao::recusada;
}

}  // namespace quintara
