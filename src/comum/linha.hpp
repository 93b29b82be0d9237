#pragma once
// Running one piece of work on a thread of its own with a chosen stack size, and waiting for it.

#include <cstddef>
#include <functional>

namespace quintara {

// Runs `tarefa` on a new thread whose stack is `pilha` bytes and waits for it to end; the
// exception `tarefa` throws is rethrown here. Throws std::system_error when the thread cannot be
// started.
void executar_em_linha_propria(std::size_t pilha, const std::function<void()>& tarefa);

}  // namespace quintara
