/*
 * Serves the browser's return from sign-in on a loopback port the kernel picks. A background
 * thread accepts connections, reads each request head under a deadline and size limit, extracts
 * the request target and queues the connection under trava_, signalling chegou_.
 * aguardar_retorno_navegador takes queued requests through proximo until its deadline: other paths
 * get a 404, "/retorno" gets a page, then the server is destroyed and the state and code are
 * checked. Destruction wakes the thread through the pipe, joins it and closes every descriptor.
 */
#include "conta/retorno.hpp"

#include "comum/erro.hpp"
#include "comum/prazos.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace quintara {

namespace {

using Relogio = std::chrono::steady_clock;

// Cap on connections whose head is still being read; connections accepted beyond it are closed at
// once.
constexpr std::size_t MAXIMO_DE_CONEXOES = 32;

const char* const PAGINA_PRONTO =
    "<h2 style='font-family:sans-serif'>Pronto! Pode voltar para o Ruzud Quintara e fechar esta aba.</h2>";
const char* const PAGINA_INVALIDA =
    "<h2 style='font-family:sans-serif'>Pedido inválido. Volte ao app e clique em Entrar de novo.</h2>";

// A connection still reading its head; limite is fixed at accept from prazos().leitura_retorno.
struct Conexao {
    int descritor;
    std::string lido;
    Relogio::time_point limite;
};

// Idempotent: the descriptor becomes -1, which also marks the connection for removal from the
// list.
void fechar(int& descritor) {
    if (descritor >= 0) ::close(descritor);
    descritor = -1;
}

// An answer to a head that cannot be served, then the connection closes.
void recusar(Conexao& conexao, std::string_view status) {
    const std::string resposta =
        "HTTP/1.1 " + std::string(status) + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    (void)::send(conexao.descritor, resposta.data(), resposta.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    fechar(conexao.descritor);
}

// The target of "METHOD SP target SP HTTP/x.y", or nullopt when the line is not of that form.
std::optional<std::string> alvo_da_linha(std::string_view cabeca) {
    // Only the first line is examined: "GET /retorno?estado=x HTTP/1.1" gives "/retorno?estado=x";
    // an empty method or target, or a missing "HTTP/" version, gives nullopt.
    const std::string_view linha = cabeca.substr(0, cabeca.find("\r\n"));
    const size_t primeiro = linha.find(' ');
    if (primeiro == std::string_view::npos || primeiro == 0) return std::nullopt;
    const size_t segundo = linha.find(' ', primeiro + 1);
    if (segundo == std::string_view::npos || segundo == primeiro + 1) return std::nullopt;
    if (!linha.substr(segundo + 1).starts_with("HTTP/")) return std::nullopt;
    return std::string(linha.substr(primeiro + 1, segundo - primeiro - 1));
}

}  // namespace

ServidorRetorno::ServidorRetorno() {
    escuta_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (escuta_ < 0)
        throw Erro("Não consegui abrir a porta local para o retorno do navegador: " + texto_do_sistema(errno));
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    // The port stays 0, so the kernel chooses one, read back through getsockname.
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t tamanho = sizeof endereco;
    if (::bind(escuta_, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0 || ::listen(escuta_, 16) != 0 ||
        ::getsockname(escuta_, reinterpret_cast<sockaddr*>(&endereco), &tamanho) != 0 ||
        ::pipe2(despertar_, O_CLOEXEC | O_NONBLOCK) != 0) {
        // errno is saved before the closes below can overwrite it.
        const int codigo = errno;
        fechar(escuta_);
        fechar(despertar_[0]);
        fechar(despertar_[1]);
        throw Erro("Não consegui abrir a porta local para o retorno do navegador: " + texto_do_sistema(codigo));
    }
    porta_ = ntohs(endereco.sin_port);
    // The thread starts last, once the socket and pipe it polls exist.
    linha_ = std::thread([this] { atender(); });
}

ServidorRetorno::~ServidorRetorno() {
    (void)!::write(despertar_[1], "x", 1);
    linha_.join();
    fechar(escuta_);
    fechar(despertar_[0]);
    fechar(despertar_[1]);
    // Requests queued but never answered are closed here.
    for (PedidoLocal& pedido : prontos_) fechar(pedido.conexao);
}

void ServidorRetorno::atender() {
    std::vector<Conexao> conexoes;
    while (true) {
        const auto agora = Relogio::now();
        // Connections past their deadline are dropped: they never sent a whole head in time.
        for (Conexao& conexao : conexoes) {
            if (conexao.limite <= agora) fechar(conexao.descritor);
        }
        // Removes connections closed by deadline, end of stream or refusal, and those handed to
        // the queue.
        std::erase_if(conexoes, [](const Conexao& c) { return c.descritor < 0; });

        // Slot 0 is the wake pipe, slot 1 the listener, and slot i+2 is conexoes[i]; the list is
        // not changed until after the read loop, so the mapping holds.
        std::vector<pollfd> esperas{{despertar_[0], POLLIN, 0}, {escuta_, POLLIN, 0}};
        // -1 waits without limit when no head is pending; otherwise the nearest deadline, rounded
        // up so poll does not wake early: 1.2 ms left gives 2.
        int espera_ms = -1;
        for (const Conexao& conexao : conexoes) {
            esperas.push_back({conexao.descritor, POLLIN, 0});
            const auto falta = std::chrono::ceil<std::chrono::milliseconds>(conexao.limite - agora).count();
            espera_ms = espera_ms < 0 ? static_cast<int>(falta) : std::min(espera_ms, static_cast<int>(falta));
        }
        // Any poll error but EINTR records the failure and ends the thread; proximo then throws
        // it.
        if (::poll(esperas.data(), esperas.size(), espera_ms) < 0) {
            if (errno == EINTR) continue;
            std::lock_guard trava(trava_);
            falha_ = "Falha ao esperar o navegador: " + texto_do_sistema(errno);
            chegou_.notify_all();
            break;
        }
        if (esperas[0].revents) break;  // closing

        for (size_t i = 2; i < esperas.size(); ++i) {
            if (!esperas[i].revents) continue;
            Conexao& conexao = conexoes[i - 2];
            char bloco[2048];
            const ssize_t n = ::recv(conexao.descritor, bloco, sizeof bloco, 0);
            // recv returning 0 means the peer closed; other errors also drop the connection.
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            if (n <= 0) {
                fechar(conexao.descritor);
                continue;
            }
            conexao.lido.append(bloco, static_cast<size_t>(n));
            const size_t fim = conexao.lido.find("\r\n\r\n");
            if (fim == std::string::npos) {
                // No blank line yet but the buffer already reached the limit, so the head can
                // never fit.
                if (conexao.lido.size() >= LIMITE_DA_CABECA) recusar(conexao, "431 Request Header Fields Too Large");
                continue;
            }
            // fim + 4 is the head's length with its blank line; a read that found the end past the
            // limit is still refused.
            if (fim + 4 > LIMITE_DA_CABECA) {
                recusar(conexao, "431 Request Header Fields Too Large");
                continue;
            }
            const auto alvo = alvo_da_linha(conexao.lido);
            if (!alvo) {
                recusar(conexao, "400 Bad Request");
                continue;
            }
            // The waiting task answers with a blocking write, bounded like the read.
            const int bloqueante = ::fcntl(conexao.descritor, F_GETFL) & ~O_NONBLOCK;
            ::fcntl(conexao.descritor, F_SETFL, bloqueante);
            timeval limite{.tv_sec = 5, .tv_usec = 0};
            ::setsockopt(conexao.descritor, SOL_SOCKET, SO_SNDTIMEO, &limite, sizeof limite);
            std::lock_guard trava(trava_);
            prontos_.push_back({*alvo, conexao.descritor});
            // The descriptor now belongs to the queued PedidoLocal; -1 keeps this thread from
            // closing it.
            conexao.descritor = -1;
            chegou_.notify_all();
        }

        // Accepting comes after reading, so new entries never shift the indices used above.
        if (esperas[1].revents) {
            const int nova = ::accept4(escuta_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (nova >= 0) {
                if (conexoes.size() >= MAXIMO_DE_CONEXOES) {
                    ::close(nova);
                } else {
                    conexoes.push_back({nova, {}, Relogio::now() + prazos().leitura_retorno});
                }
            } else if (errno != EAGAIN && errno != EINTR && errno != ECONNABORTED && errno != EMFILE &&
                       errno != ENFILE && errno != ENOBUFS && errno != ENOMEM && errno != EPROTO) {
                std::lock_guard trava(trava_);
                falha_ = "Falha ao receber o retorno do navegador: " + texto_do_sistema(errno);
                chegou_.notify_all();
                break;
            }
        }
    }
    for (Conexao& conexao : conexoes) fechar(conexao.descritor);
}

// Queued requests are returned before a recorded failure is thrown; nullopt means the deadline
// passed with nothing queued.
std::optional<PedidoLocal> ServidorRetorno::proximo(Relogio::time_point ate) {
    std::unique_lock trava(trava_);
    chegou_.wait_until(trava, ate, [this] { return !prontos_.empty() || falha_; });
    if (!prontos_.empty()) {
        PedidoLocal pedido = prontos_.front();
        prontos_.pop_front();
        return pedido;
    }
    if (falha_) throw Erro(*falha_);
    return std::nullopt;
}

void ServidorRetorno::responder(PedidoLocal& pedido, int status, std::string_view corpo) {
    // Any status but 200 is sent as 404 without a content type.
    std::string resposta = "HTTP/1.1 " + std::string(status == 200 ? "200 OK" : "404 Not Found") + "\r\n";
    if (status == 200) resposta += "Content-Type: text/html; charset=utf-8\r\n";
    resposta += "Content-Length: " + std::to_string(corpo.size()) + "\r\nConnection: close\r\n\r\n";
    resposta += corpo;
    (void)::send(pedido.conexao, resposta.data(), resposta.size(), MSG_NOSIGNAL);
    fechar(pedido.conexao);
}

// The first member whose decoded name matches wins; a name without "=" gives "", and "&&" leaves
// empty members that are skipped. For the query "x=a+b" and name "x" the result is "a b".
std::optional<std::string> ler_parametro_consulta(const std::optional<Url>& url, std::string_view nome) {
    if (!url || !url->consulta) return std::nullopt;
    std::string_view consulta = *url->consulta;
    while (true) {
        const size_t e = consulta.find('&');
        const std::string_view membro = consulta.substr(0, e);
        if (!membro.empty()) {
            const size_t igual = membro.find('=');
            if (decodificar_formulario(membro.substr(0, igual)) == nome) {
                return igual == std::string_view::npos ? std::string()
                                                       : decodificar_formulario(membro.substr(igual + 1));
            }
        }
        if (e == std::string_view::npos) return std::nullopt;
        consulta.remove_prefix(e + 1);
    }
}

std::string aguardar_retorno_navegador(std::unique_ptr<ServidorRetorno> servidor, const std::string& estado) {
    // Fixed once: requests turned away do not extend it.
    const auto limite = Relogio::now() + prazos().retorno_navegador;
    while (true) {
        std::optional<PedidoLocal> pedido = servidor->proximo(limite);
        if (!pedido) throw Erro("O tempo para entrar acabou. Clique em Entrar de novo.");
        // The target is prefixed with a loopback origin so it parses as an absolute URL and its
        // serialised path can be compared.
        const std::optional<Url> url = analisar_url("http://127.0.0.1" + pedido->alvo);
        if (!url || url->caminho != "/retorno") {
            // Other paths, such as a browser's extra requests, get a 404 and the wait goes on.
            ServidorRetorno::responder(*pedido, 404, "");
            continue;
        }
        const std::optional<std::string> estado_recebido = ler_parametro_consulta(url, "estado");
        const bool confere = estado_recebido && *estado_recebido == estado;
        ServidorRetorno::responder(*pedido, 200, confere ? PAGINA_PRONTO : PAGINA_INVALIDA);
        // The listener closes and its thread joins before the checks, so no later request is
        // accepted for this attempt.
        servidor.reset();
        // A mismatched or missing state ends the attempt instead of waiting for another request.
        if (!confere) throw Erro("Resposta do navegador não confere. Tente de novo.");
        std::optional<std::string> codigo = ler_parametro_consulta(url, "codigo");
        if (!codigo) throw Erro("Resposta sem código.");
        return *codigo;
    }
}

}  // namespace quintara
