#include "nfse/openssl.hpp"

#include <openssl/err.h>
#include <openssl/provider.h>

namespace quintara {

void carregar_provedores_openssl() {
    // Loading any provider by hand stops the default one from loading by itself, so both go.
    // They stay loaded until the process ends.
    static OSSL_PROVIDER* const padrao = OSSL_PROVIDER_load(nullptr, "default");
    static OSSL_PROVIDER* const legado = [] {
        OSSL_PROVIDER* carregado = OSSL_PROVIDER_load(nullptr, "legacy");
        ERR_clear_error();
        return carregado;
    }();
    (void)padrao;
    (void)legado;
}

}  // namespace quintara
