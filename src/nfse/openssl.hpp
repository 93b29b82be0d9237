#pragma once
// OpenSSL objects owned by unique_ptr with the library's own free functions, and the providers
// that the certificate files need.

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>

namespace quintara {

// The deleter that hands an object back to OpenSSL through `liberar`.
template <auto liberar>
struct LiberarOpenssl {
    template <class T>
    void operator()(T* objeto) const noexcept {
        liberar(objeto);
    }
};

using ChavePrivada = std::unique_ptr<EVP_PKEY, LiberarOpenssl<EVP_PKEY_free>>;
using CertificadoX509 = std::unique_ptr<X509, LiberarOpenssl<X509_free>>;

// Loads OpenSSL's default and legacy providers into the default library context, once per
// process: most A1 files in circulation are still encrypted with RC2-40 or 3DES, which only the
// legacy provider offers. A failure to load the legacy one is not reported here; such files then
// fail to open like any other unreadable file.
void carregar_provedores_openssl();

}  // namespace quintara
