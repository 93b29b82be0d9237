/*
 * Decides where an address may go from its form alone. An application page stays in the window
 * only as the window's first page, or when it matches the current page in path and query. An
 * application blob address is downloaded. A web address goes to the system browser, and only over
 * https when so_https is set. Anything else is refused.
 */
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

// Two of the application's pages are one document when only their fragments differ.
bool mesma_pagina(std::string_view endereco, std::string_view pagina) {
    const auto a = analisar_url(endereco);
    const auto b = analisar_url(pagina);
    // The fragment is not compared, and an address that fails to parse never counts as the same
    // page.
    return a && b && a->caminho == b->caminho && a->consulta == b->consulta;
}

}  // namespace

bool objeto_do_aplicativo(std::string_view endereco) {
    return endereco.starts_with(BLOB_DO_APLICATIVO);
}

DestinoDaNavegacao decidir_navegacao(std::string_view endereco, bool nova_janela, bool so_https,
                                     std::string_view pagina_da_janela) {
    if (!nova_janela && pagina_do_aplicativo(endereco)) {
        const bool primeira = !pagina_do_aplicativo(pagina_da_janela);
        return primeira || mesma_pagina(endereco, pagina_da_janela) ? DestinoDaNavegacao::nesta_janela
                                                                    : DestinoDaNavegacao::recusada;
    }
    if (objeto_do_aplicativo(endereco)) return DestinoDaNavegacao::baixar;
    if (endereco_web(endereco) && (!so_https || https(endereco))) return DestinoDaNavegacao::navegador_do_sistema;
    return DestinoDaNavegacao::recusada;
}

}  // namespace quintara
