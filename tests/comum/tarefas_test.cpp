/*
 * Exercises the tarefas pool: fire-and-forget tasks, blocking calls that hand back a value or an
 * exception, and delayed timers. Each test waits on a promise, so a task that never runs shows up
 * as a hang, not as a failure.
 */
#include "comum/tarefas.hpp"

#include <gtest/gtest.h>

#include <latch>
#include <stdexcept>

namespace quintara {
namespace {

TEST(Tarefas, WorkersRunConcurrently) {
    // Each task waits for the other: this finishes only if both run at once.
    std::latch ambas(2);
    std::promise<void> pronto_a, pronto_b;
    tarefas::iniciar([&] { ambas.arrive_and_wait(); pronto_a.set_value(); });
    tarefas::iniciar([&] { ambas.arrive_and_wait(); pronto_b.set_value(); });
    pronto_a.get_future().get();
    pronto_b.get_future().get();
}

TEST(Tarefas, BlockingWorkAnswersItsValueOrItsFailure) {
    EXPECT_EQ(tarefas::bloqueante([] { return 6 * 7; }), 42);
    // The explicit int return type is needed because a lambda that only throws would otherwise
    // deduce void.
    EXPECT_THROW(tarefas::bloqueante([]() -> int { throw std::runtime_error("falhou"); }), std::runtime_error);
}

TEST(Tarefas, AFailingTaskDoesNotTakeThePoolDown) {
    // The pool has to swallow this exception; the next task still running shows that the workers
    // survived it.
    tarefas::iniciar([] { throw std::runtime_error("ninguém escuta"); });
    std::promise<int> depois;
    tarefas::iniciar([&] { depois.set_value(1); });
    EXPECT_EQ(depois.get_future().get(), 1);
}

TEST(Tarefas, TimerRunsAfterItsWait) {
    const auto inicio = std::chrono::steady_clock::now();
    std::promise<std::chrono::steady_clock::time_point> disparou;
    tarefas::apos(std::chrono::milliseconds(50), [&] { disparou.set_value(std::chrono::steady_clock::now()); });
    // Both times come from the steady clock, so a wall-clock adjustment cannot make the delay look
    // shorter.
    EXPECT_GE(disparou.get_future().get() - inicio, std::chrono::milliseconds(50));
}

}  // namespace
}  // namespace quintara
