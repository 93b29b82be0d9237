#pragma once
// The road of one command from a window: the access check, then the router. Every outcome,
// refusals included, reaches the request's responder exactly once.

#include "lib/acesso.hpp"
#include "lib/roteador.hpp"

namespace quintara {

// `pagina_propria`: the calling page is the application's own content (decided by the host).
void despachar_comando(const ListasDeAcesso& listas, Requisicao requisicao, bool pagina_propria);

}  // namespace quintara
