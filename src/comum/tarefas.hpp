#pragma once
// The asynchronous runtime: a pool of worker threads for commands and background loops, a
// separate pool for long blocking work (key derivation, whole-vault passes, search, waiting on
// a socket), and timers. It is created on first use and lives until the process ends; its
// threads are never joined, so a task that never ends cannot hold up the exit.

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <type_traits>
#include <utility>

namespace quintara::tarefas {

// Runs `tarefa` on a worker thread. Nobody waits for it; an exception it lets out is dropped,
// so a task that owes someone an answer catches its own failures.
void iniciar(std::function<void()> tarefa);

// Runs `tarefa` on a worker thread once `espera` has passed.
void apos(std::chrono::milliseconds espera, std::function<void()> tarefa);

// Hands `tarefa` to the blocking pool (type-erased form of `bloqueante`).
void enviar_ao_bloqueio(std::function<void()> tarefa);

// Runs `tarefa` on the blocking pool and waits for its value; its exception is rethrown here.
template <class F>
auto bloqueante(F&& tarefa) -> std::invoke_result_t<F> {
    using Valor = std::invoke_result_t<F>;
    auto pacote = std::make_shared<std::packaged_task<Valor()>>(std::forward<F>(tarefa));
    std::future<Valor> futuro = pacote->get_future();
    enviar_ao_bloqueio([pacote] { (*pacote)(); });
    return futuro.get();
}

}  // namespace quintara::tarefas
