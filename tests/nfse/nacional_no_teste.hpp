#pragma once
// The stand-in national NFS-e API (tests/nacional/nacional_falso.py) as a child of a test, with
// the test certificates it makes and its control routes.

#include "comum/json.hpp"
#include "filho_de_teste.hpp"

#include <openssl/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quintara::teste {

class NacionalNoTeste {
public:
    // Starts it with the certificates in the build's shared test folder; ends it when destroyed.
    NacionalNoTeste();

    const std::string& base() const { return base_; }  // https://127.0.0.3:<port>/SefinNacional
    const std::filesystem::path& pasta() const { return pasta_; }

    // GET (no body) or POST one control route ("/registro", "/resposta"...); its JSON reply.
    Json controlar(const std::string& rota, const std::optional<Json>& corpo = std::nullopt) const;

private:
    std::filesystem::path pasta_;
    FilhoDeTeste filho_;
    std::string base_;
    std::string controle_;
};

// `modelo` (a document holding an empty enveloped-signature template for the element `elemento`
// of the national namespace) signed by xmlsec1 with a key of the test certificates and its
// certificate, without xmlsec1's XML declaration.
std::string assinar_com_xmlsec(const std::string& modelo, const std::string& elemento,
                               const std::filesystem::path& pasta_pki, const std::string& nome = "cliente");

// The enveloped-signature template (RSA-SHA1, C14N) for the element whose Id is `id`.
std::string modelo_de_assinatura(const std::string& id);

// A PEM file's key or certificates, read with OpenSSL; freed with their owners.
struct ChavePem {
    explicit ChavePem(const std::filesystem::path& arquivo);
    ~ChavePem();
    EVP_PKEY* chave = nullptr;
};
struct CertificadosPem {
    explicit CertificadosPem(const std::vector<std::filesystem::path>& arquivos);
    ~CertificadosPem();
    std::vector<X509*> cadeia;
};

}  // namespace quintara::teste
