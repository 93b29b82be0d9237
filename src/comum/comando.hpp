#pragma once
// What every command is given and answers: a request with its arguments, and one reply. Every
// command folder reads these; the router that finds a command by name lives above them.

#include "comum/argumentos.hpp"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <variant>

namespace quintara {

struct Falha {
    std::string frase;
};

// A JSON value, raw bytes (the two file readers), or one error sentence.
using Resposta = std::variant<Json, Bytes, Falha>;

// Sends the one reply of a request. Copies share the request: only the first reply is sent.
class Respondedor {
public:
    explicit Respondedor(std::function<void(Resposta)> enviar);
    void operator()(Resposta resposta) const;

private:
    struct Estado {
        std::function<void(Resposta)> enviar;
        std::atomic<bool> respondido{false};
    };
    std::shared_ptr<Estado> estado_;
};

struct Requisicao {
    std::string comando;
    Corpo corpo = Json::object();
    Cabecalhos cabecalhos;
    std::string janela;  // the calling window's label, decided by the host
    Respondedor responder;
};

}  // namespace quintara
