#pragma once
// The command bridge's wire protocol on the ipc:// scheme, apart from the web view itself.
//
//   POST ipc://localhost/<command>
//     Content-Type application/json: the body is the JSON object of named arguments;
//     Content-Type application/octet-stream: the body is raw bytes, and the request headers
//     carry the arguments (the one upload command).
//   200 application/json            the reply as JSON
//   200 application/octet-stream    the reply as raw bytes (the two file readers)
//   400 text/plain                  the failure's sentence, as the front end shows it
//
// Preflights (OPTIONS) are answered with the CORS headers; every other method is refused.

#include "host/http.hpp"
#include "lib/acesso.hpp"
#include "lib/roteador.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace quintara {

// The application's own origin; every window's page is served from it.
inline constexpr std::string_view ORIGEM_DO_APLICATIVO = "app://localhost";

struct PedidoPonte {
    std::string metodo;
    std::string caminho;     // "/<command>"
    Cabecalhos cabecalhos;   // names in lower case
    Bytes corpo;
};

// Who sent a request, as the host knows it from the requesting web view (never from the page).
struct Remetente {
    std::string rotulo;              // the window's label; empty when the view has no window
    std::string endereco_da_pagina;  // the view's current address
};

// True for an address on app://localhost/ (no user, no port).
bool pagina_do_aplicativo(std::string_view endereco);

// The calling page counts as the application's own only when the view shows an app://localhost/
// page and the request carries no foreign Origin.
bool remetente_e_proprio(const Remetente& remetente, const Cabecalhos& cabecalhos);

// Hands one request to `despachar` (in the program: despachar_comando with the access lists)
// and sends exactly one answer through `responder`, possibly later and from another thread.
using Despachar = std::function<void(Requisicao, bool pagina_propria)>;
void atender_ponte(PedidoPonte pedido, const Remetente& remetente, const ListasDeAcesso& listas,
                   const Despachar& despachar, std::function<void(RespostaHttp)> responder);

// The wire form of a command's reply.
RespostaHttp resposta_da_ponte(const Resposta& resposta);

}  // namespace quintara
