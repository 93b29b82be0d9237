#pragma once
// Ownership of OpenSSL objects, and the text of OpenSSL's last failure.

#include <openssl/types.h>

#include <memory>
#include <string>

namespace quintara {

struct LiberarOpenssl {
    void operator()(EVP_PKEY* chave) const;
    void operator()(EVP_MD_CTX* contexto) const;
    void operator()(X509* certificado) const;
};

template <class T>
using DonoOpenssl = std::unique_ptr<T, LiberarOpenssl>;

// The reason of the oldest failure in this thread's OpenSSL error queue, which is emptied; a
// fixed sentence when the queue holds none.
std::string erro_openssl();

}  // namespace quintara
