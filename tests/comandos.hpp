#pragma once
// Calling commands in tests the way a window does: through the router, waiting for the reply.

#include "comum/json.hpp"
#include "lib/roteador.hpp"

#include <future>
#include <memory>
#include <string>

namespace quintara::teste {

// Routes one request from the main window and waits for its one reply.
inline Resposta rotear(const std::string& comando, Corpo corpo = Json::object(), Cabecalhos cabecalhos = {}) {
    auto promessa = std::make_shared<std::promise<Resposta>>();
    auto futuro = promessa->get_future();
    const bool tomado =
        rotear_comando({.comando = comando,
                        .corpo = std::move(corpo),
                        .cabecalhos = std::move(cabecalhos),
                        .janela = "main",
                        .responder = Respondedor([promessa](Resposta r) { promessa->set_value(std::move(r)); })});
    if (!tomado) return Falha{"<not routed>"};
    return futuro.get();
}

// Runs one command's body directly, on this thread, without the router: its failure becomes
// its sentence, as the router would answer it.
inline Resposta executar(Resposta (*comando)(const Argumentos&), const char* nome, const Json& args = Json::object()) {
    const Corpo corpo = args;
    const Cabecalhos sem;
    try {
        return comando(Argumentos(nome, corpo, sem));
    } catch (const std::exception& falha) {
        return Falha{falha.what()};
    }
}

// The error sentence, or "<success>".
inline std::string falha_de(const Resposta& resposta) {
    if (const auto* falha = std::get_if<Falha>(&resposta)) return falha->frase;
    return "<success>";
}

// The JSON reply; a failure or a byte reply becomes {"erro": sentence-or-marker}.
inline Json json_de(const Resposta& resposta) {
    if (const auto* valor = std::get_if<Json>(&resposta)) return *valor;
    if (std::holds_alternative<Bytes>(resposta)) return Json{{"erro", "<bytes>"}};
    return Json{{"erro", std::get<Falha>(resposta).frase}};
}

}  // namespace quintara::teste
