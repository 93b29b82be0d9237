#include "comum/cliente_http.hpp"

#include "comum/caixa.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <future>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace quintara {

void PrintTo(const DestinoHttp& destino, std::ostream* saida) {
    *saida << destino.esquema << "://" << destino.host << ":" << destino.porta;
}

namespace {

// libcurl must start before any thread does; the tests' own threads come later.
const bool http_iniciado = (iniciar_http(), true);

// A one-connection server that records the raw request and answers with raw bytes, for what a
// full platform cannot be told to do (an interim head, a body cut short at a known point).
// Its waits, and the client's deadline, are long enough for any loaded machine: every exchange
// here must be answered, save the one that checks a deadline, which gives its own.
// A listening socket on a free loopback port; the port is written to `porta`.
int escutar_no_loopback(std::uint16_t& porta) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco), 0);
    socklen_t tamanho = sizeof endereco;
    getsockname(fd, reinterpret_cast<sockaddr*>(&endereco), &tamanho);
    porta = ntohs(endereco.sin_port);
    listen(fd, 4);
    return fd;
}

class ServidorBruto {
public:
    ServidorBruto() : escuta_(escutar_no_loopback(porta_)) {}
    ~ServidorBruto() {
        if (linha_.joinable()) linha_.join();
        close(escuta_);
    }

    std::string url(const std::string& caminho = "/x") const {
        return "http://127.0.0.1:" + std::to_string(porta_) + caminho;
    }

    // Accepts one connection, reads the request head and a body of Content-Length bytes,
    // sends `resposta` and closes.
    void responder(std::string resposta) {
        linha_ = std::thread([this, resposta = std::move(resposta)] {
            pollfd espera{escuta_, POLLIN, 0};
            if (poll(&espera, 1, 60'000) != 1) return;
            const int conexao = accept(escuta_, nullptr, nullptr);
            ++conexoes_;
            std::string lido;
            char bloco[4096];
            while (true) {
                const size_t fim = lido.find("\r\n\r\n");
                if (fim != std::string::npos) {
                    size_t comprimento = 0;
                    const size_t campo = lido.find("Content-Length: ");
                    if (campo != std::string::npos && campo < fim) comprimento = std::stoul(lido.substr(campo + 16));
                    if (lido.size() >= fim + 4 + comprimento) break;
                }
                const ssize_t n = recv(conexao, bloco, sizeof bloco, 0);
                if (n <= 0) break;
                lido.append(bloco, static_cast<size_t>(n));
            }
            pedido_.set_value(lido);
            send(conexao, resposta.data(), resposta.size(), MSG_NOSIGNAL);
            close(conexao);
        });
    }

    std::string pedido_recebido() { return pedido_.get_future().get(); }
    int conexoes() {
        if (linha_.joinable()) linha_.join();
        return conexoes_;
    }

private:
    std::uint16_t porta_ = 0;  // before escuta_, which writes it as it opens
    int escuta_ = -1;
    std::thread linha_;
    std::promise<std::string> pedido_;
    std::atomic<int> conexoes_{0};
};

ClienteHttp cliente(std::chrono::milliseconds tempo = std::chrono::seconds(60)) {
    return ClienteHttp(
        {.tempo_total = tempo, .agente_usuario = "Agente/1.0", .cabecalhos_padrao = {{"accept", "*/*"}}});
}

const std::string OK_VAZIO = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";

TEST(ClienteHttp, SendsBodyBytesMethodAndHeadersAsGiven) {
    struct Caso {
        PedidoHttp pedido;
        std::string linha_inicial;
        std::string corpo_enviado;
        bool com_tamanho;
    } casos[] = {
        {{.metodo = "POST",
          .url = {},
          .cabecalhos = {{"content-type", "application/octet-stream"}, {"x-b", "2"}},
          .corpo = std::string("a\0b\r\n\xff", 6)},
         "POST /x HTTP/1.1",
         std::string("a\0b\r\n\xff", 6),
         true},
        {{.metodo = "PATCH", .url = {}, .cabecalhos = {}, .corpo = std::string("{}")}, "PATCH /x HTTP/1.1", "{}", true},
        {{.metodo = "POST", .url = {}, .cabecalhos = {}, .corpo = std::nullopt}, "POST /x HTTP/1.1", "", true},
        {{.metodo = "DELETE", .url = {}, .cabecalhos = {}, .corpo = std::nullopt}, "DELETE /x HTTP/1.1", "", false},
        {{.metodo = "GET", .url = {}, .cabecalhos = {}, .corpo = std::nullopt}, "GET /x HTTP/1.1", "", false},
    };
    for (Caso& caso : casos) {
        ServidorBruto servidor;
        servidor.responder(OK_VAZIO);
        caso.pedido.url = servidor.url();
        EXPECT_EQ(cliente().enviar(caso.pedido).status, 200);
        const std::string bruto = servidor.pedido_recebido();
        const size_t fim = bruto.find("\r\n\r\n");
        const std::string cabeca = bruto.substr(0, fim + 2);
        EXPECT_TRUE(cabeca.starts_with(caso.linha_inicial + "\r\n")) << cabeca;
        EXPECT_EQ(bruto.substr(fim + 4), caso.corpo_enviado) << caso.linha_inicial;
        EXPECT_EQ(cabeca.find("Content-Length: ") != std::string::npos, caso.com_tamanho) << cabeca;
        EXPECT_NE(cabeca.find("\r\nUser-Agent: Agente/1.0\r\n"), std::string::npos) << cabeca;
        EXPECT_NE(cabeca.find("\r\naccept: */*\r\n"), std::string::npos) << cabeca;
        EXPECT_EQ(cabeca.find("Expect:"), std::string::npos) << cabeca;
        // No content type is made up for a body that was given none.
        const bool tipo_dado = !caso.pedido.cabecalhos.empty();
        EXPECT_EQ(minusculas_ascii(cabeca).find("content-type") != std::string::npos, tipo_dado) << cabeca;
        if (tipo_dado) {
            EXPECT_LT(cabeca.find("content-type:"), cabeca.find("x-b: 2"));
        }
    }
}

TEST(ClienteHttp, KeepsOnlyTheFinalHeadAndNeverFollowsARedirect) {
    {
        ServidorBruto servidor;
        servidor.responder(
            "HTTP/1.1 100 Continue\r\nX-Interino: 1\r\n\r\n"
            "HTTP/1.1 302 Found\r\nLocation: /outro\r\nContent-Length: 3\r\n\r\nabc");
        const RespostaRemota resposta =
            cliente().enviar({.metodo = "GET", .url = servidor.url(), .cabecalhos = {}, .corpo = {}});
        EXPECT_EQ(resposta.status, 302);
        EXPECT_EQ(resposta.corpo, "abc");
        EXPECT_EQ(resposta.cabecalho("location"), "/outro");
        EXPECT_EQ(resposta.cabecalho("X-Interino"), std::nullopt);
        EXPECT_FALSE(resposta.falha_do_corpo);
        EXPECT_EQ(servidor.conexoes(), 1);
    }
}

TEST(ClienteHttp, TellsANoReplyHeadFromABodyCutShort) {
    {
        ServidorBruto servidor;
        servidor.responder("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc");
        const RespostaRemota resposta =
            cliente().enviar({.metodo = "GET", .url = servidor.url(), .cabecalhos = {}, .corpo = {}});
        EXPECT_EQ(resposta.status, 200);
        EXPECT_EQ(resposta.corpo, "abc");
        EXPECT_TRUE(resposta.falha_do_corpo);
    }
    {
        ServidorBruto servidor;
        servidor.responder("");  // reads the request and closes without a head
        EXPECT_THROW(cliente().enviar({.metodo = "GET", .url = servidor.url(), .cabecalhos = {}, .corpo = {}}),
                     FalhaDeEnvio);
    }
    {
        ServidorBruto servidor;  // listens but never accepts: the time-out ends the wait
        EXPECT_THROW(cliente(std::chrono::milliseconds(300))
                         .enviar({.metodo = "GET", .url = servidor.url(), .cabecalhos = {}, .corpo = {}}),
                     FalhaDeEnvio);
    }
    EXPECT_THROW(cliente().enviar({.metodo = "GET", .url = "nem-url", .cabecalhos = {}, .corpo = {}}), FalhaDeEnvio);
    EXPECT_THROW(cliente().enviar({.metodo = "GET", .url = "file:///etc/passwd", .cabecalhos = {}, .corpo = {}}),
                 FalhaDeEnvio);
}

TEST(ClienteHttp, RefusesControlBytesInHeadersAndUrlWithoutSending) {
    const std::string ruins[] = {"a\r\nX-Injetado: 1", "a\nb", "a\rb", std::string("a\0b", 3), "a\x7f", "a\x01"};
    for (const std::string& ruim : ruins) {
        ServidorBruto servidor;
        EXPECT_THROW(cliente().enviar({.metodo = "GET",
                                       .url = servidor.url(),
                                       .cabecalhos = {{"authorization", "Bearer " + ruim}},
                                       .corpo = {}}),
                     FalhaDeEnvio);
        EXPECT_THROW(
            cliente().enviar({.metodo = "GET", .url = servidor.url("/x" + ruim), .cabecalhos = {}, .corpo = {}}),
            FalhaDeEnvio);
        EXPECT_THROW(
            ClienteHttp({.tempo_total = std::chrono::seconds(1), .agente_usuario = ruim, .cabecalhos_padrao = {}})
                .enviar({.metodo = "GET", .url = servidor.url(), .cabecalhos = {}, .corpo = {}}),
            FalhaDeEnvio);
        EXPECT_EQ(servidor.conexoes(), 0);
    }
    EXPECT_TRUE(valor_de_cabecalho_valido("Bearer abc\tdef é"));
}

TEST(ClienteHttp, ABodyNobodyReadsEndsTheTransferAtTheHead) {
    // The head promises ten bytes and three come before the server closes: read, that is a body
    // cut short; dispensed, the reply is whole without it.
    const std::string cabeca_401 = "HTTP/1.1 401 Unauthorized\r\nContent-Length: 10\r\n\r\nabc";
    struct Caso {
        std::string resposta;
        bool dispensa_401;
        long status;
        std::string corpo;
        bool corpo_falhou;
    } casos[] = {
        {cabeca_401, true, 401, "", false},
        {cabeca_401, false, 401, "abc", true},
        {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", true, 200, "abc", true},
        {"HTTP/1.1 100 Continue\r\n\r\n" + cabeca_401, true, 401, "", false},
    };
    for (const Caso& caso : casos) {
        ServidorBruto servidor;
        servidor.responder(caso.resposta);
        PedidoHttp pedido{.metodo = "GET", .url = servidor.url(), .cabecalhos = {}, .corpo = {}};
        if (caso.dispensa_401) pedido.dispensar_corpo = [](long status) { return status == 401; };
        const RespostaRemota resposta = cliente().enviar(pedido);
        EXPECT_EQ(resposta.status, caso.status) << caso.resposta;
        EXPECT_EQ(resposta.corpo, caso.corpo) << caso.resposta;
        EXPECT_EQ(resposta.falha_do_corpo.has_value(), caso.corpo_falhou) << caso.resposta;
        EXPECT_EQ(resposta.cabecalho("content-length"), "10") << caso.resposta;
    }
}

// An HTTP proxy on loopback, named by https_proxy for as long as it lives (no_proxy cleared), that
// answers one CONNECT with `resposta` and records the request and the first bytes sent through
// the tunnel after that answer, then closes: a tunnel that ends before the server is reached.
class ProxyDeTunel {
public:
    explicit ProxyDeTunel(std::string resposta) {
        for (const char* nome : {"https_proxy", "HTTPS_PROXY", "no_proxy", "NO_PROXY"}) {
            if (const char* valor = std::getenv(nome)) antes_.emplace_back(nome, valor);
            unsetenv(nome);
        }
        setenv("https_proxy", ("http://127.0.0.1:" + std::to_string(escuta_.porta())).c_str(), 1);
        linha_ = std::thread([this, resposta = std::move(resposta)] {
            const int conexao = escuta_.aceitar();
            if (conexao < 0) return;
            std::string lido;
            char bloco[4096];
            while (lido.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = recv(conexao, bloco, sizeof bloco, 0);
                if (n <= 0) break;
                lido.append(bloco, static_cast<size_t>(n));
            }
            pedido_ = lido;
            send(conexao, resposta.data(), resposta.size(), MSG_NOSIGNAL);
            // The client either goes on through the tunnel or closes it: one read tells which.
            const ssize_t n = recv(conexao, bloco, sizeof bloco, 0);
            if (n > 0) depois_.assign(bloco, static_cast<size_t>(n));
            close(conexao);
        });
    }
    ~ProxyDeTunel() {
        terminar();
        unsetenv("https_proxy");
        for (const auto& [nome, valor] : antes_) setenv(nome.c_str(), valor.c_str(), 1);
    }

    // What the client sent: its request to the proxy, and the bytes after the proxy's answer.
    std::pair<std::string, std::string> recebido() {
        terminar();
        return {pedido_, depois_};
    }

private:
    // The listening socket, on its own so that the thread's accept outlives nothing.
    class Escuta {
    public:
        Escuta() : fd_(escutar_no_loopback(porta_)) {}
        ~Escuta() { close(fd_); }
        std::uint16_t porta() const { return porta_; }
        int aceitar() const {
            pollfd espera{fd_, POLLIN, 0};
            return poll(&espera, 1, 60'000) == 1 ? accept(fd_, nullptr, nullptr) : -1;
        }

    private:
        std::uint16_t porta_ = 0;  // before fd_, which writes it as it opens
        int fd_ = -1;
    };

    void terminar() {
        if (linha_.joinable()) linha_.join();
    }

    std::vector<std::pair<std::string, std::string>> antes_;
    Escuta escuta_;
    std::thread linha_;
    std::string pedido_;
    std::string depois_;
};

TEST(ClienteHttp, AProxysAnswerToConnectIsNeverTheServersReply) {
    // Whatever the proxy answers and whether or not the body is wanted, a tunnel that ends before
    // the server's own head is a failure with no reply; after a 200 the request goes through the
    // tunnel, which begins with the TLS handshake (a record of type 22, version 3.x).
    struct Caso {
        std::string resposta;
        bool dispensa;
        bool tunel_aberto;
    } casos[] = {
        {"HTTP/1.1 200 Connection established\r\n\r\n", true, true},
        {"HTTP/1.1 200 Connection established\r\n\r\n", false, true},
        {"HTTP/1.1 200 OK\r\nProxy-Agent: teste\r\n\r\n", true, true},
        {"HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n", false, false},
        {"HTTP/1.1 407 Proxy Authentication Required\r\nContent-Length: 0\r\n\r\n", true, false},
    };
    for (const Caso& caso : casos) {
        ProxyDeTunel proxy(caso.resposta);
        PedidoHttp pedido{.metodo = "POST",
                          .url = "https://painel.exemplo.test/api/v1/app/sair",
                          .cabecalhos = {},
                          .corpo = std::nullopt};
        if (caso.dispensa) pedido.dispensar_corpo = [](long) { return true; };
        EXPECT_THROW(cliente().enviar(pedido), FalhaDeEnvio) << caso.resposta;
        const auto [cabeca, depois] = proxy.recebido();
        EXPECT_TRUE(cabeca.starts_with("CONNECT painel.exemplo.test:443 HTTP/1.1\r\n")) << cabeca;
        if (caso.tunel_aberto) {
            ASSERT_GE(depois.size(), 2u) << caso.resposta;
            EXPECT_EQ(depois[0], '\x16') << caso.resposta;
            EXPECT_EQ(depois[1], '\x03') << caso.resposta;
        } else {
            EXPECT_EQ(depois, "") << caso.resposta;
        }
    }
}

// The request line is read from what a server received, for addresses libcurl rewrites: no path,
// dot segments, bytes beyond ASCII, a second "?", a fragment, an empty query.
TEST(LinhaDePedido, IsTheLineTheServerReceives) {
    const std::pair<std::string, std::string> casos[] = {
        {"GET", ""},
        {"GET", "/base/api/v1/app/novidades?desde=2026-12-12T07%3A01%3A37.123Z"},
        {"GET", "/a/../b/./c"},
        {"GET", "/\xc3\xa9/x?\xc3\xa9=%C3%A9+"},
        {"GET", "/base//api?x=1/y?z"},
        {"GET", "/b#frag/api/v1/app?desde=1"},
        {"GET", "?q"},
        {"GET", "/a?"},
        {"DELETE", "/x/%2e%2e/y"},
    };
    for (const auto& [metodo, caminho] : casos) {
        ServidorBruto servidor;
        servidor.responder(OK_VAZIO);
        const std::string url = servidor.url(caminho);
        EXPECT_EQ(cliente().enviar({.metodo = metodo, .url = url, .cabecalhos = {}, .corpo = std::nullopt}).status,
                  200);
        const std::string bruto = servidor.pedido_recebido();
        EXPECT_EQ(linha_de_pedido(metodo, url), bruto.substr(0, bruto.find("\r\n") + 2)) << caminho;
    }
    EXPECT_EQ(linha_de_pedido("GET", "http://127.0.0.2/a b"), std::nullopt);
    EXPECT_EQ(linha_de_pedido("GET", "http://"), std::nullopt);
    EXPECT_EQ(linha_de_pedido("G T", "http://127.0.0.2/"), std::nullopt);
}

TEST(DestinoDaUrl, TheHostLibcurlConnectsTo) {
    struct Caso {
        std::string url;
        std::optional<DestinoHttp> destino;
    } casos[] = {
        {"http://127.0.0.2:9000/api/v1/x", DestinoHttp{"http", "127.0.0.2", "9000"}},
        {"https://painel.exemplo.com.br/api/v1/x?a=@b#c", DestinoHttp{"https", "painel.exemplo.com.br", "443"}},
        {"http://127.0.0.2:9000/base//api/v1/x", DestinoHttp{"http", "127.0.0.2", "9000"}},
        {"HTTP://[::1]:90/x", DestinoHttp{"http", "[::1]", "90"}},
        // Everything before the last "@" of the authority is user information.
        {"http://127.0.0.2:9000%2fapi%2fv1%2f@127.0.0.9:9000/api/v1/x", DestinoHttp{"http", "127.0.0.9", "9000"}},
        {"https://painel.exemplo.com.br%2fapi%2fauth%2f@127.0.0.9/", DestinoHttp{"https", "127.0.0.9", "443"}},
        // libcurl guesses a missing scheme, and reads a missing authority from the path.
        {"127.0.0.2:9000/api/v1/x", DestinoHttp{"http", "127.0.0.2", "9000"}},
        {"http:///api/v1/x", DestinoHttp{"http", "api", "80"}},
        {"http://", std::nullopt},
        {"http://127.0.0.2:99999/x", std::nullopt},
        {"http://127.0.0.2/a b", std::nullopt},
        {"http://127.0.0.2/a\nb", std::nullopt},
    };
    for (const Caso& caso : casos) EXPECT_EQ(destino_da_url(caso.url), caso.destino) << caso.url;
}

}  // namespace
}  // namespace quintara
