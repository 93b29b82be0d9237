#pragma once
// Reminders: a background loop that asks the platform what is new and shows desktop
// notifications for new consultations and for a grown number of pending requests and alerts.

#include "comum/json.hpp"
#include "conta/painel.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace quintara {

// What the loop remembers between passes, in memory only.
struct EstadoAvisos {
    std::optional<std::string> cursor;              // the platform's `agora` of the last good pass
    std::optional<std::int64_t> contagem_anterior;  // `pendencias` of the last good pass
};

// A moment as the first `desde`: UTC, three decimals of seconds, "Z".
std::string momento_utc(std::chrono::system_clock::time_point momento);

// The body of a new consultation's notice: "sex, 14/03 às 09:30 · Psicóloga Um" when `inicio`
// is exactly "%Y-%m-%dT%H:%M", else `inicio` as received, then " · " and the professional.
std::string texto_da_consulta(const std::string& inicio, const std::string& profissional);

// One pass after the settings and the session were found in order: asks the platform at
// `servidor`, through `consultar`, for the news since the cursor (or `agora` when there is none),
// shows the notices through `mostrar` and moves the state on: the reply's `agora` becomes the
// cursor when it is text whose request line, as the platform's server reads it in HTTP/1.1
// ("GET ", the path of `servidor`'s address with "/api/v1", "/app/novidades?desde=" and the text
// encoded, " HTTP/1.1", CR LF), is at most 8 KiB; a longer one gives way to `agora`, the pass's
// own moment, and an empty one, or none, to the `desde` sent. A failed request changes nothing
// and shows nothing.
void passo_de_avisos(
    EstadoAvisos& estado, std::chrono::system_clock::time_point agora, const std::string& servidor,
    const std::function<ResultadoPainel(const std::string& servidor, const std::string& caminho)>& consultar,
    const std::function<void(const std::string& titulo, const std::string& corpo)>& mostrar);

// The time between passes: 120 s, unless automation set another.
std::chrono::milliseconds intervalo_avisos();
void definir_intervalo_avisos(std::chrono::milliseconds intervalo);

// The loop: a pass now, on the calling worker, then another `intervalo_avisos()` after each pass
// ends, each on a timer that holds no thread, for as long as the program runs. Each pass reads
// the settings and the credential store afresh and does nothing while reminders are off or no
// session is stored.
void acompanhar_avisos();

}  // namespace quintara
