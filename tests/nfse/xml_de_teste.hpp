#pragma once
// Independent judges of the invoice documents: xmllint for their form, xmlsec1 for their
// signature, and the openssl command for the keys and certificates they are signed with.

#include "apoio.hpp"
#include "nfse/openssl.hpp"

#include <filesystem>
#include <string>

namespace quintara::teste {

struct Saida {
    int status = -1;    // the exit status, or -1 when the command did not end normally
    std::string texto;  // standard output and error together
};

// Runs `comando` through the shell.
Saida executar(const std::string& comando);

// The text as `xmllint --c14n` writes it, or a note saying why xmllint refused it.
std::string forma_canonica(const std::string& xml);

// Whether `xmllint --noout` accepts the text.
bool bem_formado(const std::string& xml);

// A root authority and a leaf issued by it ("EMPRESA TESTE LTDA:11222333000181"), both RSA 2048
// keys made by the openssl command, with the leaf's key and certificate loaded.
struct ChavesDeTeste {
    PastaTemporaria pasta;
    std::filesystem::path raiz_pem, chave_pem, certificado_pem;
    ChavePrivada chave;
    CertificadoX509 certificado;
};
std::unique_ptr<ChavesDeTeste> criar_chaves_de_teste();

// xmlsec1's verdict on a signed document, the element named `elemento` declared as carrying the
// `Id`, the certificate in the signature checked against the test's root.
Saida verificar_com_xmlsec(const ChavesDeTeste& chaves, const std::string& xml, const std::string& elemento);

}  // namespace quintara::teste
