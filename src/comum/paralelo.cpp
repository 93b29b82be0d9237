#include "comum/paralelo.hpp"

#include "comum/tarefas.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace quintara {

namespace {

// The job's state, shared with helpers that may start long after the caller has returned:
// those find every item taken and leave without touching `fazer`.
struct Trabalho {
    std::size_t total = 0;
    const std::function<void(std::size_t)>* fazer = nullptr;
    std::atomic<std::size_t> proximo{0};
    std::atomic<std::size_t> feitos{0};
    std::atomic<bool> parar{false};
    std::mutex mutex;
    std::condition_variable terminou;
    std::exception_ptr falha;  // under `mutex`

    // Takes items until none is left. After a failure the remaining items are taken and
    // counted without being run, so that the count of done items always reaches the total.
    void trabalhar() {
        for (;;) {
            const std::size_t i = proximo.fetch_add(1, std::memory_order_relaxed);
            if (i >= total) return;
            if (!parar.load(std::memory_order_relaxed)) {
                try {
                    (*fazer)(i);
                } catch (...) {
                    parar.store(true, std::memory_order_relaxed);
                    std::lock_guard trava(mutex);
                    if (!falha) falha = std::current_exception();
                }
            }
            if (feitos.fetch_add(1, std::memory_order_acq_rel) + 1 == total) {
                std::lock_guard trava(mutex);  // the waiter either sees the count or gets the call
                terminou.notify_all();
            }
        }
    }
};

}  // namespace

void em_paralelo(std::size_t total, const std::function<void(std::size_t)>& fazer, std::size_t auxiliares) {
    if (total == 0) return;
    auto trabalho = std::make_shared<Trabalho>();
    trabalho->total = total;
    trabalho->fazer = &fazer;
    for (std::size_t k = 0; k < std::min(auxiliares, total - 1); ++k) {
        tarefas::enviar_ao_bloqueio([trabalho] { trabalho->trabalhar(); });
    }
    trabalho->trabalhar();
    std::unique_lock trava(trabalho->mutex);
    trabalho->terminou.wait(trava, [&] { return trabalho->feitos.load(std::memory_order_acquire) == total; });
    if (trabalho->falha) std::rethrow_exception(trabalho->falha);
}

std::size_t auxiliares_do_processador() {
    const std::size_t nucleos = std::max(1u, std::thread::hardware_concurrency());
    return std::min<std::size_t>(nucleos, 8) - 1;  // the blocking pool has eight threads
}

}  // namespace quintara
