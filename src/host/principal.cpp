/*
 * Runs work on the thread that owns the default main context: nesta_linha asks whether the caller
 * owns it, and enviar hands it a heap-held task.
 */
#include "host/principal.hpp"

#include <glib.h>

namespace quintara::principal {

bool nesta_linha() {
    return g_main_context_is_owner(g_main_context_default());
}

void enviar(std::function<void()> tarefa) {
    // The task stays on the heap until the destroy notify deletes it, after its single run.
    auto* guardada = new std::function<void()>(std::move(tarefa));
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer dados) -> gboolean {
            (*static_cast<std::function<void()>*>(dados))();
            return G_SOURCE_REMOVE;
        },
        guardada, [](gpointer dados) { delete static_cast<std::function<void()>*>(dados); });
}

}  // namespace quintara::principal
