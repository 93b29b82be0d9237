#pragma once
// The one HTTP client of the program (libcurl): every call to the platform and to the NFS-e API
// goes through it. Redirects are never followed, TLS certificates and host names are always
// verified, only http and https are spoken, and each request is bounded by one total time-out
// from the start of the connection to the end of the body.

#include <chrono>
#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace quintara {

using CabecalhosHttp = std::vector<std::pair<std::string, std::string>>;

struct PedidoHttp {
    std::string metodo = "GET";  // any token: GET, POST, PATCH, DELETE...
    std::string url;
    CabecalhosHttp cabecalhos;         // sent in this order
    std::optional<std::string> corpo;  // raw bytes (NUL included); nullopt sends no body
    // Asked once the final head has arrived, with its status: true ends the transfer there, so
    // that a body nobody reads is not waited for (the reply's `corpo` stays empty).
    std::function<bool(long status)> dispensar_corpo = {};
};

struct RespostaRemota {
    long status = 0;
    CabecalhosHttp cabecalhos;  // of the final response only, names as received
    std::string corpo;
    // Set when the head arrived but the body did not come whole (closed early, time-out): the
    // description of that failure, and `corpo` holds what came before it.
    std::optional<std::string> falha_do_corpo;

    // The value of the first header with this name (ASCII case-insensitive), or nullopt.
    std::optional<std::string> cabecalho(std::string_view nome) const;
};

// No reply head came back: the request could not be built or sent (an invalid URL or header
// value), or the connection, name resolution, TLS or the time-out failed before the head.
class FalhaDeEnvio : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The failure without a reply head was the client's own total time-out.
class TempoEsgotado : public FalhaDeEnvio {
public:
    using FalhaDeEnvio::FalhaDeEnvio;
};

// Memory ran out while the body of a reply whose head had come was being kept. A std::bad_alloc
// like any other to a caller that needs the body; one that can judge a reply without it reads
// the head's status here.
class CorpoSemMemoria : public std::bad_alloc {
public:
    explicit CorpoSemMemoria(long status) noexcept : status_(status) {}
    long status() const noexcept { return status_; }

private:
    long status_;
};

// Adjusts the TLS context of each new connection after libcurl has set it up (trust store
// included): its argument is OpenSSL's SSL_CTX*. It runs for a proxy's own TLS connection too
// (https_proxy=https://...), so it must hold nothing meant for the server alone. A throw refuses
// the connection.
using PreparoTls = std::function<void(void* contexto_tls)>;

struct OpcoesHttp {
    std::chrono::milliseconds tempo_total{20'000};
    std::string agente_usuario;
    CabecalhosHttp cabecalhos_padrao;  // sent before each request's own
};

class ClienteHttp {
public:
    explicit ClienteHttp(OpcoesHttp opcoes);
    ~ClienteHttp();
    ClienteHttp(const ClienteHttp&) = delete;
    ClienteHttp& operator=(const ClienteHttp&) = delete;

    // Sends the request and waits for the whole reply. Throws FalhaDeEnvio when no reply head
    // arrived (a proxy's answer to CONNECT is not one), std::bad_alloc when memory ran out
    // during the transfer (CorpoSemMemoria once the head had come). A header value holding CR,
    // LF or another control byte, or a URL holding a control byte or space, is refused here and
    // never sent. Connections are kept for the client's next requests to the same origin.
    RespostaRemota enviar(const PedidoHttp& pedido);

    // Every later connection's TLS context goes through `preparo` (one more trusted root, the
    // protocol versions); verification of the server stays on whatever it does.
    void preparar_tls(PreparoTls preparo);

    // Every later request presents this client identity to the server it is for, never to a
    // proxy on the way: the certificates in PEM, the key's own first and then its issuers, sent
    // in that order, and the private key in DER (PKCS#8). The client keeps both until it goes,
    // and overwrites the key's bytes with zeros then.
    void identificar_cliente(std::string certificados_pem, std::vector<unsigned char> chave_der);

private:
    OpcoesHttp opcoes_;
    PreparoTls preparo_tls_;
    std::string certificados_pem_;
    std::vector<unsigned char> chave_der_;
    void* curl_;
};

// Initialises libcurl once. Must run before the program starts any thread.
void iniciar_http();

// Where a request for `url` goes: the scheme, host and port (the scheme's default when none is
// written; empty when it has none) that libcurl's own URL parser reads in it, parsing as libcurl
// does a request's address. nullopt when `enviar` would refuse the text unsent.
struct DestinoHttp {
    std::string esquema;
    std::string host;
    std::string porta;
    bool operator==(const DestinoHttp&) const = default;
};
std::optional<DestinoHttp> destino_da_url(const std::string& url);

// The request line `enviar` writes for `metodo` and `url` in HTTP/1.1 to the server itself (a
// proxy is sent the whole address instead): the method, the path and query libcurl reads in the
// URL, "HTTP/1.1" and CR LF. nullopt when `enviar` would refuse them unsent.
std::optional<std::string> linha_de_pedido(const std::string& metodo, const std::string& url);

// True when `valor` may travel as a header value: no byte below 0x20 other than tab, no DEL.
bool valor_de_cabecalho_valido(std::string_view valor);

}  // namespace quintara
