// Fuzz target of the panel relay's path rule. The oracle is libcurl's own URL parser, read here
// directly: a path the rule admits, joined to the platform's address as the relay joins it, keeps
// that address's scheme, host and port, so the session can go to no other host.
//
// Input: the first byte chooses the platform address, the rest is the path.

#include "painel/repasse.hpp"

#include <curl/curl.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Addresses a user may have stored: with and without a port, with a path, a trailing slash, user
// information, an IPv6 host, and the built-in https one.
constexpr std::array<std::string_view, 8> SERVIDORES = {
    "https://app.quintara.com.br",   "http://127.0.0.2:9000",           "http://127.0.0.2",
    "http://127.0.0.2:9000/base",    "https://app.quintara.com.br/",    "http://[::1]:8080",
    "http://usuario@127.0.0.2:9000", "HTTPS://App.Quintara.com.br:443",
};

struct Destino {
    std::string esquema, host, porta;
    bool operator==(const Destino&) const = default;
};

std::string parte(CURLU* url, CURLUPart qual, unsigned int opcoes) {
    char* valor = nullptr;
    if (curl_url_get(url, qual, &valor, opcoes) != CURLUE_OK || !valor) return {};
    std::string texto(valor);
    curl_free(valor);
    return texto;
}

// With the options libcurl parses CURLOPT_URL with.
std::optional<Destino> destino(const std::string& url) {
    const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> lida(curl_url(), curl_url_cleanup);
    if (curl_url_set(lida.get(), CURLUPART_URL, url.c_str(), CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME) !=
        CURLUE_OK) {
        return std::nullopt;
    }
    return Destino{parte(lida.get(), CURLUPART_SCHEME, 0), parte(lida.get(), CURLUPART_HOST, 0),
                   parte(lida.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, size_t tamanho) {
    if (tamanho == 0) return 0;
    const std::string servidor(SERVIDORES[dados[0] % SERVIDORES.size()]);
    const std::string caminho(reinterpret_cast<const char*>(dados + 1), tamanho - 1);
    if (!quintara::caminho_permitido(caminho)) return 0;
    const auto esperado = destino(servidor);
    const auto obtido = destino(servidor + caminho);
    // A join libcurl cannot parse is never sent; any other must stay on the platform.
    if (obtido && obtido != esperado) {
        std::fprintf(stderr, "admitido e levado a outro destino: %s + %s -> %s://%s:%s\n", servidor.c_str(),
                     caminho.c_str(), obtido->esquema.c_str(), obtido->host.c_str(), obtido->porta.c_str());
        std::abort();
    }
    return 0;
}
