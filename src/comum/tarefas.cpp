#include "comum/tarefas.hpp"

#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/thread_pool.hpp>

#include <algorithm>
#include <thread>

namespace quintara::tarefas {

namespace {

// Workers may sit waiting on a dialog, the sign-in callback or a blocking task, so there are
// more of them than cores.
std::size_t tamanho_dos_trabalhadores() {
    return std::max<std::size_t>(8, std::thread::hardware_concurrency());
}

struct Runtime {
    asio::thread_pool trabalho{tamanho_dos_trabalhadores()};
    asio::thread_pool bloqueio{8};
};

Runtime& runtime() {
    // Never destroyed: joining the pools at exit would wait for loops that never end.
    static Runtime* unico = new Runtime;
    return *unico;
}

}  // namespace

namespace {

// An exception escaping a pool thread would end the process; a task that fails has nobody to
// tell, so the failure stops with it.
std::function<void()> protegida(std::function<void()> tarefa) {
    return [tarefa = std::move(tarefa)] {
        try {
            tarefa();
        } catch (...) {
        }
    };
}

}  // namespace

void iniciar(std::function<void()> tarefa) {
    asio::post(runtime().trabalho, protegida(std::move(tarefa)));
}

void apos(std::chrono::milliseconds espera, std::function<void()> tarefa) {
    auto relogio = std::make_shared<asio::steady_timer>(runtime().trabalho, espera);
    relogio->async_wait([relogio, tarefa = protegida(std::move(tarefa))](const asio::error_code&) { tarefa(); });
}

void enviar_ao_bloqueio(std::function<void()> tarefa) {
    asio::post(runtime().bloqueio, std::move(tarefa));
}

}  // namespace quintara::tarefas
