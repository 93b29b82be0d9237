#include "nfse/cliente_nfse.hpp"

#include "comum/prazos.hpp"
#include "conta/painel.hpp"
#include "nfse/enderecos_nacionais.hpp"
#include "nfse/respostas_nacionais.hpp"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <stdexcept>
#include <vector>

namespace quintara {

namespace {

// The client identity and the extra test root, held by reference count for as long as the
// client may open connections.
class IdentidadeTls {
public:
    IdentidadeTls(EVP_PKEY* chave, std::span<X509* const> cadeia) : chave_(chave) {
        if (chave_) EVP_PKEY_up_ref(chave_);
        for (X509* certificado : cadeia) {
            if (!certificado) continue;
            X509_up_ref(certificado);
            cadeia_.push_back(certificado);
        }
        if (const auto& pem = raiz_nacional_de_teste()) {
            BIO* bio = BIO_new_mem_buf(pem->data(), static_cast<int>(pem->size()));
            if (bio) raiz_ = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
            BIO_free(bio);
        }
    }
    ~IdentidadeTls() {
        EVP_PKEY_free(chave_);
        for (X509* certificado : cadeia_) X509_free(certificado);
        X509_free(raiz_);
    }
    IdentidadeTls(const IdentidadeTls&) = delete;
    IdentidadeTls& operator=(const IdentidadeTls&) = delete;

    // TLS 1.3 and 1.2 only; the library prefers the newer.
    static bool fixar_versoes(SSL_CTX* contexto) {
        return SSL_CTX_set_min_proto_version(contexto, TLS1_2_VERSION) == 1 &&
               SSL_CTX_set_max_proto_version(contexto, TLS1_3_VERSION) == 1;
    }

    // The certificate, its issuers in the given order, and the key, checked against the
    // certificate by the TLS library.
    bool instalar_identidade(SSL_CTX* contexto) const {
        if (!chave_ || cadeia_.empty()) return false;
        if (SSL_CTX_use_certificate(contexto, cadeia_.front()) != 1) return false;
        if (SSL_CTX_clear_chain_certs(contexto) != 1) return false;
        for (std::size_t i = 1; i < cadeia_.size(); ++i) {
            if (SSL_CTX_add1_chain_cert(contexto, cadeia_[i]) != 1) return false;
        }
        return SSL_CTX_use_PrivateKey(contexto, chave_) == 1 && SSL_CTX_check_private_key(contexto) == 1;
    }

    // The extra root an automated run trusts besides the system's.
    bool confiar_raiz_de_teste(SSL_CTX* contexto) const {
        if (!raiz_) return !raiz_nacional_de_teste();
        return X509_STORE_add_cert(SSL_CTX_get_cert_store(contexto), raiz_) == 1;
    }

    bool falta_identidade() const { return !chave_ || cadeia_.empty(); }

private:
    EVP_PKEY* chave_ = nullptr;
    std::vector<X509*> cadeia_;
    X509* raiz_ = nullptr;
};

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

std::variant<ClienteNfse, std::string> criar_cliente_nfse(EVP_PKEY* chave, std::span<X509* const> cadeia) {
    auto identidade = std::make_shared<const IdentidadeTls>(chave, cadeia);

    // The same settings on a context of our own first, so that a refusal is known before any
    // request and carries the library's reason.
    ERR_clear_error();
    const std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> prova(SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
    if (!prova || !IdentidadeTls::fixar_versoes(prova.get())) {
        return motivo_tls("Configuração de TLS recusada.");
    }
    if (identidade->falta_identidade()) {
        ERR_clear_error();
        return std::string("Certificado não serve para a conexão: falta o certificado ou a chave.");
    }
    if (!identidade->instalar_identidade(prova.get())) {
        return "Certificado não serve para a conexão: " + motivo_tls("recusado pela biblioteca de TLS");
    }
    ERR_clear_error();

    std::unique_ptr<ClienteHttp> http;
    try {
        OpcoesHttp opcoes{.tempo_total = prazos().pedido_nacional,
                          .agente_usuario = {},
                          .cabecalhos_padrao = {{"accept", "application/json"}}};
        http = std::make_unique<ClienteHttp>(aplicar_agente_usuario(opcoes));
    } catch (const std::exception& falha) {
        return std::string(falha.what());
    }
    http->preparar_tls([identidade](void* contexto_tls) {
        auto* contexto = static_cast<SSL_CTX*>(contexto_tls);
        const bool pronto = IdentidadeTls::fixar_versoes(contexto) && identidade->instalar_identidade(contexto) &&
                            identidade->confiar_raiz_de_teste(contexto);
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
    } catch (const std::exception& falha) {
        return erro_conexao_nacional(falha);
    }
    return RespostaNacional{.status = static_cast<std::uint16_t>(resposta.status), .corpo = corpo_como_json(resposta)};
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
