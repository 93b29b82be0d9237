#pragma once
// The enveloped XML signature of the invoice documents: a `Signature` right after the signed
// element, referring to it by its `Id`, with an RSA signature over SHA-1 and the signer's own
// certificate inside, as the national NFS-e API verifies it.
//
// The documents are written directly in canonical form, so nothing is canonicalised here: the
// signed element's bytes are digested as they stand, except that its start tag gains the root's
// namespace declaration, as canonicalisation of the element alone would write it.

#include <openssl/types.h>

#include <string>
#include <string_view>

namespace quintara {

// `documento` with the signature of its first element `elemento` ("infDPS", "infPedReg") inserted
// after that element's end tag. `chave` must be an RSA private key; `certificado` is the key's
// own certificate, the only one embedded. The same input always gives the same text (PKCS#1 v1.5
// signatures carry no randomness). Throws Erro with "XML sem o elemento a assinar.", "XML sem o
// fim do elemento.", "Elemento sem Id.", "Chave do certificado inválida." or OpenSSL's reason,
// in that order of checking.
std::string assinar_xml(std::string_view documento, std::string_view elemento, EVP_PKEY* chave, X509* certificado);

}  // namespace quintara
