#pragma once
// Every time-out of the platform and NFS-e connections in one place. The program uses the defaults; test
// drivers shorten them so that waits of minutes can be checked in seconds.

#include <chrono>

namespace quintara {

struct Prazos {
    // One request to the platform, from the start of the connection to the end of the body.
    std::chrono::milliseconds pedido_painel{20'000};
    // One request the panel window relays through the core, likewise.
    std::chrono::milliseconds repasse_painel{30'000};
    // The wait for the browser's return after the sign-in page was opened.
    std::chrono::milliseconds retorno_navegador{300'000};
    // How long one local connection to the sign-in callback may take to send its request head.
    std::chrono::milliseconds leitura_retorno{10'000};
    // One request to the national NFS-e API, from the start of the connection to the end of the body.
    std::chrono::milliseconds pedido_nacional{45'000};
};

// The time-outs in effect.
const Prazos& prazos();

// Replaces them; only test drivers and an automated run call it, before any request starts.
void trocar_prazos(const Prazos& novos);

}  // namespace quintara
