#pragma once
// The one command handler: finds a command by name, reads its arguments by key, runs it on the
// calling (main) thread or as a task on the asynchronous runtime, and sends exactly one reply.

#include "lib/argumentos.hpp"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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

enum class TipoComando { sincrono, assincrono };

// Takes the request and returns true; returns false, without replying, for a name it does not
// know (the host then answers "Command <name> not found").
bool rotear_comando(Requisicao requisicao);

// The kind of a known command.
std::optional<TipoComando> tipo_do_comando(std::string_view nome);

// Every command the router knows, in its table's order.
std::span<const std::string_view> nomes_dos_comandos();

// The reply of a command whose part of the program is not built yet.
inline constexpr std::string_view AINDA_NAO_DISPONIVEL = "Ainda não disponível.";

}  // namespace quintara
