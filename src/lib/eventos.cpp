/*
 * Provides the window-event handler, which closes every other window when main is asked to close,
 * and the set-up hook that starts the reminders loop.
 */
#include "lib/eventos.hpp"

#include "avisos/avisos.hpp"
#include "comum/tarefas.hpp"
#include "sistema/janelas_da_aplicacao.hpp"

#include <exception>
#include <mutex>
#include <string>

namespace quintara {

void fechar_janelas_ao_fechar_main(Janelas& janelas, std::string_view rotulo, EventoJanela evento) {
    if (rotulo != ROTULO_PRINCIPAL || evento != EventoJanela::pedido_de_fechar) return;
    for (const std::string& outra : janelas.rotulos()) {
        if (outra == ROTULO_PRINCIPAL) continue;
        try {
            janelas.fechar(outra);
        } catch (const std::exception&) {
            // Ignored: the next window is still asked.
        }
    }
}

void iniciar_avisos() {
    // With call_once, repeated or concurrent calls start the loop only once.
    static std::once_flag uma_vez;
    std::call_once(uma_vez, [] { tarefas::iniciar(acompanhar_avisos); });
}

}  // namespace quintara
