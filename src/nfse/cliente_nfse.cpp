#include "nfse/cliente_nfse.hpp"

#include "comum/erro.hpp"
#include "comum/prazos.hpp"
#include "conta/painel.hpp"
#include "nfse/enderecos_nacionais.hpp"
#include "nfse/respostas_nacionais.hpp"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

namespace quintara {

namespace {

// TLS 1.3 and 1.2 only; the library prefers the newer.
bool fixar_versoes(SSL_CTX* contexto) {
    return SSL_CTX_set_min_proto_version(contexto, TLS1_2_VERSION) == 1 &&
           SSL_CTX_set_max_proto_version(contexto, TLS1_3_VERSION) == 1;
}

// The certificate, its issuers in the given order, and the key, checked against the certificate
// by the TLS library.
bool instalar_identidade(SSL_CTX* contexto, EVP_PKEY* chave, const std::vector<X509*>& cadeia) {
    if (SSL_CTX_use_certificate(contexto, cadeia.front()) != 1) return false;
    if (SSL_CTX_clear_chain_certs(contexto) != 1) return false;
    for (std::size_t i = 1; i < cadeia.size(); ++i) {
        if (SSL_CTX_add1_chain_cert(contexto, cadeia[i]) != 1) return false;
    }
    return SSL_CTX_use_PrivateKey(contexto, chave) == 1 && SSL_CTX_check_private_key(contexto) == 1;
}

// The chain as PEM text, in its order; nullopt when one does not encode.
std::optional<std::string> pem_da_cadeia(const std::vector<X509*>& cadeia) {
    const std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    if (!bio) return std::nullopt;
    for (X509* certificado : cadeia) {
        if (PEM_write_bio_X509(bio.get(), certificado) != 1) return std::nullopt;
    }
    char* dados = nullptr;
    const long tamanho = BIO_get_mem_data(bio.get(), &dados);
    return std::string(dados, static_cast<std::size_t>(tamanho));
}

// The key as PKCS#8 DER, written straight into the buffer the HTTP client keeps and wipes; empty
// when it does not encode. OpenSSL wipes its own intermediate form when it frees it.
std::vector<unsigned char> der_da_chave(EVP_PKEY* chave) {
    const std::unique_ptr<PKCS8_PRIV_KEY_INFO, decltype(&PKCS8_PRIV_KEY_INFO_free)> pkcs8(EVP_PKEY2PKCS8(chave),
                                                                                         PKCS8_PRIV_KEY_INFO_free);
    const int tamanho = pkcs8 ? i2d_PKCS8_PRIV_KEY_INFO(pkcs8.get(), nullptr) : -1;
    if (tamanho <= 0) return {};
    std::vector<unsigned char> der(static_cast<std::size_t>(tamanho));
    unsigned char* cursor = der.data();
    if (i2d_PKCS8_PRIV_KEY_INFO(pkcs8.get(), &cursor) != tamanho) {
        OPENSSL_cleanse(der.data(), der.size());
        return {};
    }
    return der;
}

// The extra root an automated run trusts besides the system's, or null.
std::shared_ptr<X509> raiz_de_teste() {
    const auto& pem = raiz_nacional_de_teste();
    if (!pem) return nullptr;
    const std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem->data(), static_cast<int>(pem->size())),
                                                        BIO_free);
    X509* raiz = bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr;
    return raiz ? std::shared_ptr<X509>(raiz, X509_free) : nullptr;
}

// The TLS library's reason for its latest failure on this thread, and the queue emptied.
std::string motivo_tls(const char* padrao) {
    const unsigned long codigo = ERR_peek_last_error();
    std::string motivo;
    if (codigo != 0) {
        const char* razao = ERR_reason_error_string(codigo);
        if (razao) {
            motivo = razao;
        } else {
            char texto[256];
            ERR_error_string_n(codigo, texto, sizeof texto);
            motivo = texto;
        }
    }
    ERR_clear_error();
    return motivo.empty() ? padrao : motivo;
}

}  // namespace

std::string codificar_segmento(std::string_view segmento) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string saida;
    for (const char c : segmento) {
        const auto byte = static_cast<unsigned char>(c);
        const bool livre = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '~';
        if (livre) {
            saida += c;
        } else {
            saida += '%';
            saida += HEX[byte >> 4];
            saida += HEX[byte & 0x0f];
        }
    }
    return saida;
}

std::variant<ClienteNfse, std::string> criar_cliente_nfse(EVP_PKEY* chave, std::span<X509* const> cadeia_dada) {
    std::vector<X509*> cadeia;
    for (X509* certificado : cadeia_dada) {
        if (certificado) cadeia.push_back(certificado);
    }

    // The same settings on a context of our own first, so that a refusal is known before any
    // request and carries the library's reason.
    ERR_clear_error();
    const std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> prova(SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
    if (!prova || !fixar_versoes(prova.get())) {
        return motivo_tls("Configuração de TLS recusada.");
    }
    if (!chave || cadeia.empty()) {
        ERR_clear_error();
        return std::string("Certificado não serve para a conexão: falta o certificado ou a chave.");
    }
    if (!instalar_identidade(prova.get(), chave, cadeia)) {
        return "Certificado não serve para a conexão: " + motivo_tls("recusado pela biblioteca de TLS");
    }
    std::optional<std::string> certificados_pem = pem_da_cadeia(cadeia);
    if (!certificados_pem) return "Certificado não serve para a conexão: " + motivo_tls("não consegui codificá-lo");
    ERR_clear_error();

    std::unique_ptr<ClienteHttp> http;
    try {
        OpcoesHttp opcoes{.tempo_total = prazos().pedido_nacional,
                          .agente_usuario = {},
                          .cabecalhos_padrao = {{"accept", "application/json"}}};
        http = std::make_unique<ClienteHttp>(aplicar_agente_usuario(opcoes));
    } catch (const std::exception& falha) {
        return frase_da_falha(falha);
    }
    // The identity goes to the national API's own connection only; the context hook, which a
    // proxy's TLS connection passes through as well, holds nothing of the company's. The key's
    // bytes go straight into the client, which wipes them.
    std::vector<unsigned char> chave_der = der_da_chave(chave);
    if (chave_der.empty()) return "Certificado não serve para a conexão: " + motivo_tls("não consegui codificá-lo");
    http->identificar_cliente(std::move(*certificados_pem), std::move(chave_der));
    const bool espera_raiz = raiz_nacional_de_teste().has_value();
    http->preparar_tls([raiz = raiz_de_teste(), espera_raiz](void* contexto_tls) {
        auto* contexto = static_cast<SSL_CTX*>(contexto_tls);
        const bool confiada = raiz ? X509_STORE_add_cert(SSL_CTX_get_cert_store(contexto), raiz.get()) == 1
                                   : !espera_raiz;
        const bool pronto = fixar_versoes(contexto) && confiada;
        ERR_clear_error();
        if (!pronto) throw std::runtime_error("TLS context refused");
    });
    return ClienteNfse(std::move(http));
}

ResultadoNacional ClienteNfse::enviar(const std::string& metodo, std::string url, const std::optional<Json>& corpo) {
    PedidoHttp pedido{.metodo = metodo, .url = std::move(url), .cabecalhos = {}, .corpo = std::nullopt};
    if (corpo) {
        pedido.cabecalhos.emplace_back("content-type", "application/json");
        pedido.corpo = corpo->dump();
    }
    RespostaRemota resposta;
    try {
        resposta = http_->enviar(pedido);
    } catch (const CorpoSemMemoria& falha) {
        // The head came: a body that could not be kept counts as null, like one cut short.
        return RespostaNacional{.status = static_cast<std::uint16_t>(falha.status()), .corpo = nullptr};
    } catch (const std::exception& falha) {
        return erro_conexao_nacional(falha);
    }
    RespostaNacional nacional{.status = static_cast<std::uint16_t>(resposta.status), .corpo = nullptr};
    try {
        nacional.corpo = corpo_como_json(resposta);
    } catch (const std::bad_alloc&) {
        // A body that came whole but cannot be read into memory counts as null as well.
    }
    return nacional;
}

ResultadoNacional ClienteNfse::consultar_dps(std::uint8_t ambiente, std::string_view id_dps) {
    return enviar("GET", base_nacional(ambiente) + "/dps/" + codificar_segmento(id_dps), std::nullopt);
}

ResultadoNacional ClienteNfse::consultar_nfse(std::uint8_t ambiente, std::string_view chave_acesso) {
    return enviar("GET", base_nacional(ambiente) + "/nfse/" + codificar_segmento(chave_acesso), std::nullopt);
}

ResultadoNacional ClienteNfse::emitir_dps(std::uint8_t ambiente, const std::string& dps_compactada) {
    return enviar("POST", base_nacional(ambiente) + "/nfse", Json{{"dpsXmlGZipB64", dps_compactada}});
}

ResultadoNacional ClienteNfse::registrar_evento(std::uint8_t ambiente, std::string_view chave_acesso,
                                                const std::string& evento_compactado) {
    return enviar("POST", base_nacional(ambiente) + "/nfse/" + codificar_segmento(chave_acesso) + "/eventos",
                  Json{{"pedidoRegistroEventoXmlGZipB64", evento_compactado}});
}

}  // namespace quintara
