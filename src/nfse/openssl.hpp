#pragma once
// OpenSSL objects owned by unique_ptr with the library's own free functions, the providers that
// the certificate files need, and the text of OpenSSL's last failure.

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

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
using ContextoDeResumo = std::unique_ptr<EVP_MD_CTX, LiberarOpenssl<EVP_MD_CTX_free>>;

// Loads OpenSSL's default and legacy providers into the default library context, once per
// process: most A1 files in circulation are still encrypted with RC2-40 or 3DES, which only the
// legacy provider offers. A failure to load the legacy one is not reported here; such files then
// fail to open like any other unreadable file.
void carregar_provedores_openssl();

// The reason of the oldest failure in this thread's OpenSSL error queue, which is emptied; a
// fixed sentence when the queue holds none.
std::string erro_openssl();

}  // namespace quintara
