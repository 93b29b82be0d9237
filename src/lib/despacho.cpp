/*
 * Refuses a command that the access lists forbid; otherwise hands it to the router. The name and
 * responder are copied first because the request is moved into rotear_comando.
 */
#include "lib/despacho.hpp"

namespace quintara {

void despachar_comando(const ListasDeAcesso& listas, Requisicao requisicao, bool pagina_propria) {
    if (auto recusa = verificar_acesso(listas, requisicao.comando, requisicao.janela, pagina_propria)) {
        requisicao.responder(Falha{std::move(*recusa)});
        return;
    }
    const std::string nome = requisicao.comando;
    const Respondedor responder = requisicao.responder;
    if (!rotear_comando(std::move(requisicao))) responder(Falha{"Command " + nome + " not found"});
}

}  // namespace quintara
