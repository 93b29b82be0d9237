#pragma once
// The two callbacks that start-up gives the host: the window-event handler and the set-up hook.

#include "sistema/janelas.hpp"

#include <string_view>

namespace quintara {

enum class EventoJanela {
    pedido_de_fechar,  // the close button, or the system asking the window to close
    outro,             // moving, resizing, focus, destruction…
};

// Closing "main" takes every other window with it: each is asked to close, a failure on one does
// not stop the others, and main's own close goes on. Every other event, and every event of any
// other window, is ignored.
void fechar_janelas_ao_fechar_main(Janelas& janelas, std::string_view rotulo, EventoJanela evento);

// The set-up hook, run once on the main thread when the event loop starts, right after "main"
// is open. It starts the reminders loop, detached, once however often it is called.
void iniciar_avisos();

}  // namespace quintara
