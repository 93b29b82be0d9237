#pragma once
// The one command handler: finds a command by name, reads its arguments by key, runs it on the
// calling (main) thread or as a task on the asynchronous runtime, and sends exactly one reply.

#include "comum/comando.hpp"

#include <optional>
#include <span>
#include <string_view>

namespace quintara {

enum class TipoComando { sincrono, assincrono };

// Takes the request and returns true; returns false, without replying, for a name it does not
// know (the host then answers "Command <name> not found").
bool rotear_comando(Requisicao requisicao);

// The kind of a known command.
std::optional<TipoComando> tipo_do_comando(std::string_view nome);

// Every command the router knows, in its table's order.
std::span<const std::string_view> nomes_dos_comandos();

}  // namespace quintara
