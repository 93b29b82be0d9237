#include "nfse/openssl.hpp"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

namespace quintara {

void LiberarOpenssl::operator()(EVP_PKEY* chave) const {
    EVP_PKEY_free(chave);
}

void LiberarOpenssl::operator()(EVP_MD_CTX* contexto) const {
    EVP_MD_CTX_free(contexto);
}

void LiberarOpenssl::operator()(X509* certificado) const {
    X509_free(certificado);
}

std::string erro_openssl() {
    const unsigned long codigo = ERR_get_error();
    ERR_clear_error();
    if (codigo == 0) return "Falha do OpenSSL sem descrição.";
    if (const char* motivo = ERR_reason_error_string(codigo)) return motivo;
    char texto[256];
    ERR_error_string_n(codigo, texto, sizeof texto);
    return texto;
}

}  // namespace quintara
