#pragma once
// The company's A1 certificate: a PKCS#12 file (".pfx" or ".p12") opened with its password into
// the key, the certificate chain and the three facts shown to the user and checked before use.
// Nothing here touches a file or keeps state.

#include "comum/json.hpp"
#include "nfse/openssl.hpp"

#include <openssl/crypto.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quintara {

// An allocator that overwrites memory with zeros before giving it back: the private key's bytes
// leave nothing behind when the record goes, is moved or grows.
template <class T>
struct AlocadorQueApaga : std::allocator<T> {
    using value_type = T;
    AlocadorQueApaga() = default;
    template <class U>
    AlocadorQueApaga(const AlocadorQueApaga<U>&) noexcept {}
    template <class U>
    struct rebind {
        using other = AlocadorQueApaga<U>;
    };
    void deallocate(T* memoria, std::size_t quantos) noexcept;
};

using BytesSecretos = std::vector<std::uint8_t, AlocadorQueApaga<std::uint8_t>>;

// The loaded certificate. Built whole or not at all; never written anywhere.
struct CertificadoA1 {
    BytesSecretos chave;              // the private key, PKCS#8 DER, as the file holds it decrypted
    std::vector<std::string> cadeia;  // DER; the key's certificate first, then its issuers; never empty
    std::string titular;              // the holder's name from the common name; may be empty
    std::string validade;             // the notAfter's UTC calendar date, "YYYY-MM-DD"
    std::optional<std::string> cnpj;  // 14 ASCII digits, when the certificate reveals one

    // The same key and chain decoded, for the XML signature and the TLS client.
    ChavePrivada chave_privada;
    std::vector<CertificadoX509> certificados;  // in `cadeia`'s order
};

// What the front end is shown of a certificate.
struct ResumoCertificado {
    std::string titular;
    std::optional<std::string> cnpj;
    std::string validade;

    bool operator==(const ResumoCertificado&) const = default;
};

ResumoCertificado resumir(const CertificadoA1& certificado);

// {"titular", "cnpj" (null when absent), "validade"} in that order; no certificate is null.
Json json_do_resumo(const std::optional<ResumoCertificado>& resumo);

// The file's bytes opened with `senha` (an empty password is tried as none and as ""), or one of
// the sentences below.
std::variant<CertificadoA1, std::string> abrir_pfx(std::string_view bytes, const std::string& senha);

inline constexpr std::string_view PFX_NAO_ABRIU =
    "Não consegui abrir o certificado. Confira a senha e se o arquivo é o .pfx (ou .p12) do A1.";
inline constexpr std::string_view PFX_SEM_CHAVE = "O arquivo não tem a chave do certificado (precisa ser A1 em .pfx).";
inline constexpr std::string_view PFX_SEM_CERTIFICADO = "O arquivo não tem o certificado.";
inline constexpr std::string_view PFX_CERTIFICADO_INVALIDO = "Certificado inválido.";
inline constexpr std::string_view PFX_CHAVE_NAO_RSA = "A chave do certificado não é RSA.";

template <class T>
void AlocadorQueApaga<T>::deallocate(T* memoria, std::size_t quantos) noexcept {
    OPENSSL_cleanse(memoria, quantos * sizeof(T));
    std::allocator<T>::deallocate(memoria, quantos);
}

}  // namespace quintara
