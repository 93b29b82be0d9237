// Small authenticated GETs to the fake platform: `consultar_painel` in process (a new client per
// request, as the account code builds one) against libcurl driven directly, with one handle
// reused (kept connection) and with a new handle per request, in the same run. Not a test.
//
//   medir-painel ORIGIN [N]     (bench/painel.sh starts the fake platform and runs it)

#include "sessao_da_bancada.hpp"
#include "comum/cliente_http.hpp"
#include "conta/painel.hpp"

#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>

using namespace quintara;

namespace {

using bancada::TOKEN;

size_t descartar(char*, size_t tamanho, size_t quantos, void*) {
    return tamanho * quantos;
}

// N GETs with bare libcurl; `reusar`: one handle (its connection kept) for all.
double com_libcurl(const std::string& url, int n, bool reusar) {
    curl_slist* cabecalhos = curl_slist_append(nullptr, ("authorization: Bearer " + TOKEN).c_str());
    CURL* curl = nullptr;
    const auto inicio = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) {
        if (!curl) curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, cabecalhos);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, descartar);
        if (curl_easy_perform(curl) != CURLE_OK) std::cerr << "libcurl: falhou\n";
        if (!reusar) {
            curl_easy_cleanup(curl);
            curl = nullptr;
        }
    }
    const std::chrono::duration<double> total = std::chrono::steady_clock::now() - inicio;
    if (curl) curl_easy_cleanup(curl);
    curl_slist_free_all(cabecalhos);
    return total.count();
}

double com_consultar_painel(const std::string& origem, int n) {
    const auto inicio = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) {
        if (!consultar_painel(origem, "/eu").valor) std::cerr << "consultar_painel: falhou\n";
    }
    const std::chrono::duration<double> total = std::chrono::steady_clock::now() - inicio;
    return total.count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "uso: medir-painel ORIGEM [N]\n";
        return 2;
    }
    iniciar_http();
    bancada::instalar_sessao_da_bancada();
    const std::string origem = argv[1];
    const int n = argc > 2 ? std::stoi(argv[2]) : 2000;
    const std::string url = origem + "/api/v1/eu";

    com_consultar_painel(origem, 50);  // warm-up
    const double reusado = com_libcurl(url, n, true);
    const double novo = com_libcurl(url, n, false);
    const double painel = com_consultar_painel(origem, n);
    std::printf("%d GET /api/v1/eu\n", n);
    std::printf("  libcurl, one handle kept     %8.1f µs/request\n", reusado / n * 1e6);
    std::printf("  libcurl, new handle each     %8.1f µs/request\n", novo / n * 1e6);
    std::printf("  consultar_painel             %8.1f µs/request\n", painel / n * 1e6);
    std::printf("  ratio to the kept connection: %.2fx; to a new handle each: %.2fx\n", painel / reusado,
                painel / novo);
    return 0;
}
