#pragma once
// The test A1 certificates: made by the openssl command (gerar_certificados.sh) once per day and
// version of that script, in the build folder, and shared by every test process; and PKCS#12
// files whose bags the command cannot arrange, put together here with OpenSSL's own builder.

#include "nfse/openssl.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quintara::teste {

// The folder that gerar_certificados.sh filled (see its header for what it holds).
const std::filesystem::path& certificados_de_teste();

// A path quoted for the shell.
std::string citado(const std::filesystem::path& caminho);

CertificadoX509 ler_certificado_pem(const std::filesystem::path& caminho);
ChavePrivada ler_chave_pem(const std::filesystem::path& caminho);

// One bag of a PKCS#12 file put together by montar_pfx.
struct Bolsa {
    EVP_PKEY* chave = nullptr;             // a key bag (3DES-encrypted), or
    X509* certificado = nullptr;           // a certificate bag (none with `estragar`)
    std::optional<std::string> nome = {};  // friendlyName
    std::optional<std::string> id = {};    // localKeyId
    bool estragar = false;                 // a certificate bag holding bytes that are no certificate
};

// The bags in this order, in one plain safe, with a MAC under `senha`.
std::string montar_pfx(const std::vector<Bolsa>& bolsas, const std::string& senha);

// The DER bytes of a certificate.
std::string der_de(X509* certificado);

}  // namespace quintara::teste
