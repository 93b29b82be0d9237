/*
 * Adds an enveloped XML-DSig signature to one element of an XML document, working on the text with
 * no XML parser. assinar_xml finds the element's bytes by plain text search and adds the NFS-e
 * default namespace to its start tag. It digests the result with SHA-1, builds a SignedInfo that
 * refers to the element's Id, and signs that SignedInfo with RSA and SHA-1. It then inserts a
 * Signature holding the SignedInfo, the signature value and the DER certificate right after the
 * element's end tag. OpenSSL failures become Erro with erro_openssl's text.
 */
#include "nfse/assinatura.hpp"

#include "comum/base64.hpp"
#include "comum/erro.hpp"
#include "nfse/layout_nacional.hpp"
#include "nfse/openssl.hpp"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace quintara {

namespace {

// Also the prefix of the algorithm identifiers in signed_info, such as DS + "sha1".
constexpr std::string_view DS = "http://www.w3.org/2000/09/xmldsig#";
constexpr std::string_view C14N = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";

std::string resumo_sha1(std::string_view texto) {
    // EVP_MAX_MD_SIZE fits any digest; `tamanho` receives the length actually written, which is 20
    // bytes for SHA-1.
    std::uint8_t resumo[EVP_MAX_MD_SIZE];
    unsigned tamanho = 0;
    if (EVP_Digest(texto.data(), texto.size(), resumo, &tamanho, EVP_sha1(), nullptr) != 1) {
        throw Erro(erro_openssl());
    }
    return codificar_base64({resumo, tamanho});
}

// The identifier after the first `Id="`: up to the next double quote, or, when another `Id="`
// or the element's end comes first, up to that point.
std::string_view identificador(std::string_view texto_elemento) {
    constexpr std::string_view ATRIBUTO = "Id=\"";
    const std::size_t achado = texto_elemento.find(ATRIBUTO);
    if (achado == std::string_view::npos) throw Erro("Elemento sem Id.");
    const std::size_t inicio = achado + ATRIBUTO.size();
    // A second `Id="` or the element's end bounds the value when no closing quote comes first.
    // `<infDPS Id="x1">` gives "x1".
    const std::size_t limite = std::min(texto_elemento.find(ATRIBUTO, inicio), texto_elemento.size());
    const std::size_t aspas = texto_elemento.find('"', inicio);
    return texto_elemento.substr(inicio, std::min(aspas, limite) - inicio);
}

// These bytes are signed exactly as built, with no canonicalisation. They must already be the
// canonical form of SignedInfo: namespace declared on SignedInfo, attributes as written, explicit
// end tags. A verifier signs that canonical form again, and any change in spelling or order would
// make it differ.
std::string signed_info(std::string_view id, std::string_view resumo) {
    std::string texto;
    // An empty element is written as a start tag and an end tag, as canonical XML writes it.
    const auto algoritmo = [&](std::string_view nome, std::string_view valor) {
        texto += '<';
        texto += nome;
        texto += " Algorithm=\"";
        texto += valor;
        texto += "\"></";
        texto += nome;
        texto += '>';
    };
    texto += "<SignedInfo xmlns=\"";
    texto += DS;
    texto += "\">";
    algoritmo("CanonicalizationMethod", C14N);
    algoritmo("SignatureMethod", std::string(DS) + "rsa-sha1");
    texto += "<Reference URI=\"#";
    texto += id;
    texto += "\"><Transforms>";
    algoritmo("Transform", std::string(DS) + "enveloped-signature");
    algoritmo("Transform", C14N);
    texto += "</Transforms>";
    algoritmo("DigestMethod", std::string(DS) + "sha1");
    texto += "<DigestValue>";
    texto += resumo;
    texto += "</DigestValue></Reference></SignedInfo>";
    return texto;
}

// RSASSA-PKCS1-v1_5 with SHA-1 over the text, in base64.
std::string assinar_rsa_sha1(EVP_PKEY* chave, std::string_view texto) {
    const ContextoDeResumo contexto(EVP_MD_CTX_new());
    std::size_t tamanho = 0;
    const auto dados = reinterpret_cast<const unsigned char*>(texto.data());
    // The first EVP_DigestSign call, with a null buffer, only reports the maximum signature size.
    if (!contexto || EVP_DigestSignInit(contexto.get(), nullptr, EVP_sha1(), nullptr, chave) != 1 ||
        EVP_DigestSign(contexto.get(), nullptr, &tamanho, dados, texto.size()) != 1) {
        throw Erro(erro_openssl());
    }
    std::vector<std::uint8_t> assinatura(tamanho);
    if (EVP_DigestSign(contexto.get(), assinatura.data(), &tamanho, dados, texto.size()) != 1) {
        throw Erro(erro_openssl());
    }
    // The second call stores the length it actually wrote, which can be smaller than the first
    // estimate.
    assinatura.resize(tamanho);
    return codificar_base64(assinatura);
}

std::string certificado_base64(X509* certificado) {
    // Called with null, i2d_X509 only measures. Writing advances the pointer it is given, so a
    // copy of der.data() is passed.
    const int tamanho = i2d_X509(certificado, nullptr);
    if (tamanho <= 0) throw Erro(erro_openssl());
    std::vector<std::uint8_t> der(static_cast<std::size_t>(tamanho));
    unsigned char* escrita = der.data();
    if (i2d_X509(certificado, &escrita) != tamanho) throw Erro(erro_openssl());
    return codificar_base64(der);
}

}  // namespace

std::string assinar_xml(std::string_view documento, std::string_view elemento, EVP_PKEY* chave, X509* certificado) {
    // Errors left in OpenSSL's queue by earlier calls are cleared, so they are not taken for this
    // call's.
    ERR_clear_error();
    // The trailing space matches only a start tag that has attributes, so "<infDPSX" and a bare
    // "<infDPS>" do not match.
    const std::string abertura = "<" + std::string(elemento) + " ";
    const std::size_t inicio = documento.find(abertura);
    if (inicio == std::string_view::npos) throw Erro("XML sem o elemento a assinar.");
    const std::string fechamento = "</" + std::string(elemento) + ">";
    const std::size_t fim_tag = documento.find(fechamento);
    // An end tag before the start would cut an element backwards: the document is not ours.
    if (fim_tag == std::string_view::npos || fim_tag < inicio) throw Erro("XML sem o fim do elemento.");
    const std::size_t fim = fim_tag + fechamento.size();
    const std::string_view texto_elemento = documento.substr(inicio, fim - inicio);
    const std::string_view id = identificador(texto_elemento);

    // The element as canonicalisation on its own writes it: the inherited default namespace is
    // declared first on its start tag.
    std::string digerido = abertura + "xmlns=\"" + std::string(NAMESPACE_NFSE) + "\" ";
    // Drops the matched "<name " and appends the rest: `<infDPS Id="x1">…` is digested as `<infDPS
    // xmlns="…" Id="x1">…`.
    digerido += texto_elemento.substr(abertura.size());
    const std::string assinado = signed_info(id, resumo_sha1(digerido));

    // The key is checked only after the element and its Id, which keeps the order of errors the
    // header promises.
    if (!chave || EVP_PKEY_get_base_id(chave) != EVP_PKEY_RSA) throw Erro("Chave do certificado inválida.");
    const std::string valor = assinar_rsa_sha1(chave, assinado);

    // Inside `Signature`, which declares the namespace, the SignedInfo declares none of its own.
    const std::string inicio_signed_info = "<SignedInfo xmlns=\"" + std::string(DS) + "\">";
    std::string assinatura = "<Signature xmlns=\"" + std::string(DS) + "\"><SignedInfo>";
    // Skips the `<SignedInfo xmlns="…">` that opens `assinado`, since "<SignedInfo>" was already
    // written just above.
    assinatura += std::string_view(assinado).substr(inicio_signed_info.size());
    assinatura += "<SignatureValue>" + valor + "</SignatureValue>";
    assinatura += "<KeyInfo><X509Data><X509Certificate>" + certificado_base64(certificado) +
                  "</X509Certificate></X509Data></KeyInfo></Signature>";

    // Everything after the element's end tag follows the Signature unchanged.
    std::string resultado(documento.substr(0, fim));
    resultado += assinatura;
    resultado += documento.substr(fim);
    return resultado;
}

}  // namespace quintara
