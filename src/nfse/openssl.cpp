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
