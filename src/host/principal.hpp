#pragma once
// The GTK main thread: every GTK and WebKit call happens there. Work from other threads is
// posted to it with g_main_context_invoke.

#include <functional>
#include <future>
#include <memory>
#include <type_traits>

namespace quintara::principal {

// True on the thread that runs the default main context's loop.
bool nesta_linha();

// Runs `tarefa` on the main thread: at once when called there, else as soon as the loop gets to
// it. Nobody waits for it.
void enviar(std::function<void()> tarefa);

// Runs `tarefa` on the main thread and waits for its value; its exception is rethrown here.
// Must not be called from a thread the main thread is itself waiting for.
template <class F>
auto executar(F&& tarefa) -> std::invoke_result_t<F> {
    if (nesta_linha()) return tarefa();
    using Valor = std::invoke_result_t<F>;
    auto pacote = std::make_shared<std::packaged_task<Valor()>>(std::forward<F>(tarefa));
    std::future<Valor> futuro = pacote->get_future();
    enviar([pacote] { (*pacote)(); });
    return futuro.get();
}

}  // namespace quintara::principal
