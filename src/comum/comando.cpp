/*
 * Sends a request's reply through shared state, so all copies of one Respondedor deliver at most
 * one reply.
 */
#include "comum/comando.hpp"

namespace quintara {

Respondedor::Respondedor(std::function<void(Resposta)> enviar) : estado_(std::make_shared<Estado>()) {
    estado_->enviar = std::move(enviar);
}

void Respondedor::operator()(Resposta resposta) const {
    if (estado_->respondido.exchange(true)) return;
    estado_->enviar(std::move(resposta));
}

}  // namespace quintara
