#pragma once
// The one-shot HTTP server on 127.0.0.1 that the browser comes back to after the sign-in page.
//
// A thread of its own accepts connections and reads each request head, with a cap on its size
// and a deadline per connection, so that a local client that connects and never finishes cannot
// hold the attempt; complete heads are handed to the waiting task, one at a time.

#include "comum/url.hpp"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace quintara {

// One complete request head: its target, and the connection to answer on.
struct PedidoLocal {
    std::string alvo;
    int conexao = -1;
};

class ServidorRetorno {
public:
    // Listens on 127.0.0.1, on a port the system picks. Throws Erro with the system's description.
    ServidorRetorno();
    ~ServidorRetorno();  // closes the listener and every connection
    ServidorRetorno(const ServidorRetorno&) = delete;
    ServidorRetorno& operator=(const ServidorRetorno&) = delete;

    std::uint16_t porta() const { return porta_; }

    // The next complete request, or nullopt when `ate` passes first. Throws Erro when the
    // listener failed.
    std::optional<PedidoLocal> proximo(std::chrono::steady_clock::time_point ate);

    // Answers and closes the connection; a failure to send is ignored.
    static void responder(PedidoLocal& pedido, int status, std::string_view corpo);

    // The largest request head read; a longer one is turned away.
    static constexpr std::size_t LIMITE_DA_CABECA = 8 * 1024;

private:
    void atender();

    int escuta_ = -1;
    int despertar_[2] = {-1, -1};
    std::uint16_t porta_ = 0;
    std::mutex trava_;
    std::condition_variable chegou_;
    std::deque<PedidoLocal> prontos_;
    std::optional<std::string> falha_;
    std::thread linha_;
};

// The first query member named `nome` (compared exactly after form-urlencoded decoding), decoded;
// ill-formed UTF-8 in it becomes U+FFFD. An absent URL gives nullopt.
std::optional<std::string> ler_parametro_consulta(const std::optional<Url>& url, std::string_view nome);

// Waits for the browser's return until the sign-in deadline and answers it; every other request
// gets an empty 404. Returns the code; throws Erro with the attempt's failure sentence. It takes
// the server over and closes it when it ends, by any way.
std::string aguardar_retorno_navegador(std::unique_ptr<ServidorRetorno> servidor, const std::string& estado);

}  // namespace quintara
