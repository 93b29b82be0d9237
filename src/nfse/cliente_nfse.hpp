#pragma once
// The client of the national NFS-e API: HTTPS over TLS 1.3 or 1.2 with the company's A1
// certificate as the client identity, the system's verification of the server, a total time-out
// per request, and the four requests the issue and cancel commands make.

#include "comum/cliente_http.hpp"
#include "comum/json.hpp"

#include <openssl/types.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace quintara {

// A reply of the national API: its status and its body read as JSON (null when the body is not
// JSON, did not come whole or could not be held in memory).
struct RespostaNacional {
    std::uint16_t status = 0;
    Json corpo;
};

// The reply, or the sentence of `erro_conexao_nacional` when none came.
using ResultadoNacional = std::variant<RespostaNacional, std::string>;

class ClienteNfse {
public:
    // GET {base}/dps/{id_dps}.
    ResultadoNacional consultar_dps(std::uint8_t ambiente, std::string_view id_dps);
    // GET {base}/nfse/{chave_acesso}.
    ResultadoNacional consultar_nfse(std::uint8_t ambiente, std::string_view chave_acesso);
    // POST {base}/nfse with {"dpsXmlGZipB64": dps_compactada}.
    ResultadoNacional emitir_dps(std::uint8_t ambiente, const std::string& dps_compactada);
    // POST {base}/nfse/{chave_acesso}/eventos with {"pedidoRegistroEventoXmlGZipB64": evento_compactado}.
    ResultadoNacional registrar_evento(std::uint8_t ambiente, std::string_view chave_acesso,
                                       const std::string& evento_compactado);

private:
    friend std::variant<ClienteNfse, std::string> criar_cliente_nfse(EVP_PKEY*, std::span<X509* const>);
    explicit ClienteNfse(std::unique_ptr<ClienteHttp> http) : http_(std::move(http)) {}
    ResultadoNacional enviar(const std::string& metodo, std::string url, const std::optional<Json>& corpo);

    std::unique_ptr<ClienteHttp> http_;
};

// A client that authenticates with `chave` and the certificate chain `cadeia` (the key's own
// certificate first, then its issuers in order, sent in that order). The key is checked against
// the certificate in the TLS context here, so a refused pair fails now: "Certificado não serve
// para a conexão: " and the TLS library's reason. The client keeps its own encoded copy of the
// pair, the key's wiped when the client goes, and presents it to the national API only, never to
// a proxy on the way. A refused TLS configuration gives the TLS library's text, a client that
// cannot be made the HTTP client's. Made anew for each command run.
std::variant<ClienteNfse, std::string> criar_cliente_nfse(EVP_PKEY* chave, std::span<X509* const> cadeia);

// A path segment with every byte but ASCII letters, digits, "-", "_" and "~" percent-encoded.
std::string codificar_segmento(std::string_view segmento);

}  // namespace quintara
