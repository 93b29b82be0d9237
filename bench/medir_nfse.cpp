// The NFS-e client's own work, timed against the stand-in national API: packing a DPS-sized
// document (and unpacking it), making the client (the key checked against the certificate), a
// look-up on a new client (TCP, the TLS handshake with the client certificate, one GET) against a
// look-up on a connection already open, and the difference, which is about the handshake. Not a
// test.
//
//   medir-nfse BASE PKI [N]     (bench/nfse.sh starts the stand-in and runs it)

#include "comum/cliente_http.hpp"
#include "nfse/cliente_nfse.hpp"
#include "nfse/empacotamento.hpp"
#include "nfse/enderecos_nacionais.hpp"

#include <openssl/pem.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

using namespace quintara;

namespace {

using Relogio = std::chrono::steady_clock;

double ms_desde(Relogio::time_point inicio) {
    return std::chrono::duration<double, std::milli>(Relogio::now() - inicio).count();
}

template <class T>
T* ler_pem(const std::filesystem::path& arquivo, T* (*ler)(FILE*, T**, pem_password_cb*, void*)) {
    FILE* f = std::fopen(arquivo.c_str(), "r");
    T* lido = f ? ler(f, nullptr, nullptr, nullptr) : nullptr;
    if (f) std::fclose(f);
    if (!lido) {
        std::cerr << "ilegível: " << arquivo << "\n";
        std::exit(1);
    }
    return lido;
}

// A document of the size and shape of a signed DPS (about 3 KB).
std::string documento_de_exemplo() {
    std::string xml = "<DPS xmlns=\"http://www.sped.fazenda.gov.br/nfse\" versao=\"1.01\"><infDPS Id=\"DPS2304400"
                      "21234567800019500001000000000000042\">";
    for (int i = 0; i < 30; ++i) xml += "<campo" + std::to_string(i) + ">Sessão de psicoterapia 2026-03-10</campo>";
    xml += "</infDPS><Signature>" + std::string(1400, 'A') + "</Signature></DPS>";
    return xml;
}

ClienteNfse novo_cliente(EVP_PKEY* chave, const std::vector<X509*>& cadeia) {
    auto criado = criar_cliente_nfse(chave, cadeia);
    if (auto* erro = std::get_if<std::string>(&criado)) {
        std::cerr << *erro << "\n";
        std::exit(1);
    }
    return std::move(std::get<ClienteNfse>(criado));
}

void consultar(ClienteNfse& cliente) {
    const auto resultado = cliente.consultar_dps(2, "DPS230440021234567800019500001000000000000042");
    if (const auto* erro = std::get_if<std::string>(&resultado)) {
        std::cerr << *erro << "\n";
        std::exit(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "uso: medir-nfse BASE PKI [N]\n";
        return 2;
    }
    iniciar_http();
    const std::filesystem::path pki = argv[2];
    const int n = argc > 3 ? std::stoi(argv[3]) : 200;
    usar_api_nacional_de_teste(argv[1], pki / "raiz.pem");
    EVP_PKEY* chave = ler_pem<EVP_PKEY>(pki / "cliente.key", PEM_read_PrivateKey);
    const std::vector<X509*> cadeia = {ler_pem<X509>(pki / "cliente.pem", PEM_read_X509),
                                       ler_pem<X509>(pki / "intermediaria.pem", PEM_read_X509)};

    const std::string xml = documento_de_exemplo();
    auto inicio = Relogio::now();
    std::string corpo;
    for (int i = 0; i < n; ++i) corpo = compactar_xml_base64(xml);
    const double empacotar = ms_desde(inicio) / n;
    inicio = Relogio::now();
    for (int i = 0; i < n; ++i) descompactar_xml_base64(corpo);
    const double desempacotar = ms_desde(inicio) / n;

    inicio = Relogio::now();
    for (int i = 0; i < n; ++i) novo_cliente(chave, cadeia);
    const double criar = ms_desde(inicio) / n;

    // Interleaved, so that the machine's load touches both alike.
    double primeira = 0, seguinte = 0;
    ClienteNfse aberto = novo_cliente(chave, cadeia);
    consultar(aberto);
    for (int i = 0; i < n; ++i) {
        ClienteNfse cliente = novo_cliente(chave, cadeia);
        inicio = Relogio::now();
        consultar(cliente);
        primeira += ms_desde(inicio);
        inicio = Relogio::now();
        consultar(aberto);
        seguinte += ms_desde(inicio);
    }
    primeira /= n;
    seguinte /= n;

    std::printf("packing a %zu-byte document: %.3f ms (unpacking %.3f ms), body %zu bytes\n", xml.size(), empacotar,
                desempacotar, corpo.size());
    std::printf("making the client (key checked against the certificate): %.3f ms\n", criar);
    std::printf("look-up on a new client (TCP + TLS with the client certificate + GET): %.2f ms\n", primeira);
    std::printf("look-up on an open connection: %.2f ms; difference (about the handshake): %.2f ms\n", seguinte,
                primeira - seguinte);
    for (X509* certificado : cadeia) X509_free(certificado);
    EVP_PKEY_free(chave);
    return 0;
}
