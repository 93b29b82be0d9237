/*
 * Starts the fake national NFS-e server, a Python script run as a FilhoDeTeste, and learns its
 * base and control URLs from the JSON line it prints first. Helpers build an empty enveloped XML
 * signature template and have xmlsec1 fill it with a key and certificate from a test PKI folder.
 * Other helpers load PEM keys and certificate chains through OpenSSL into owners that free them.
 */
#include "nacional_no_teste.hpp"

#include "apoio.hpp"

#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <stdexcept>

namespace quintara::teste {

// pasta_ is declared before filho_, so it is already set when the script is started with it as
// --pasta.
NacionalNoTeste::NacionalNoTeste()
    : pasta_(COFRE_PKI_NFSE),
      filho_({"/usr/bin/python3", std::string(COFRE_RAIZ) + "/tests/nacional/nacional_falso.py", "--pasta",
              pasta_.string()}) {
    const auto lida = ler_json_estrito(filho_.primeira_linha());
    // A first line that is not a JSON object ends construction with an error; this includes a
    // child that exits without printing.
    if (!lida || !lida->is_object()) throw std::runtime_error("o sistema nacional falso não disse onde está");
    base_ = lida->at("base").get<std::string>();
    controle_ = lida->at("controle").get<std::string>();
}

Json NacionalNoTeste::controlar(const std::string& rota, const std::optional<Json>& corpo) const {
    return pedir_controle(controle_ + rota, corpo);
}

// Digest, signature value and certificate are left empty for xmlsec1 to fill. The Reference points
// at "#" plus the Id and uses the enveloped-signature and inclusive C14N transforms.
std::string modelo_de_assinatura(const std::string& id) {
    const std::string ds = "http://www.w3.org/2000/09/xmldsig#";
    const std::string c14n = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
    return "<Signature xmlns=\"" + ds + "\"><SignedInfo><CanonicalizationMethod Algorithm=\"" + c14n +
           "\"></CanonicalizationMethod><SignatureMethod Algorithm=\"" + ds +
           "rsa-sha1\"></SignatureMethod><Reference URI=\"#" + id + "\"><Transforms><Transform Algorithm=\"" + ds +
           "enveloped-signature\"></Transform><Transform Algorithm=\"" + c14n + "\"></Transform></Transforms>" +
           "<DigestMethod Algorithm=\"" + ds + "sha1\"></DigestMethod><DigestValue></DigestValue></Reference>" +
           "</SignedInfo><SignatureValue></SignatureValue><KeyInfo><X509Data><X509Certificate></X509Certificate>" +
           "</X509Data></KeyInfo></Signature>";
}

std::string assinar_com_xmlsec(const std::string& modelo, const std::string& elemento,
                               const std::filesystem::path& pasta_pki, const std::string& nome) {
    PastaTemporaria pasta;
    const auto arquivo = pasta.caminho() / "modelo.xml";
    escrever_arquivo(arquivo, modelo);
    const auto chave = pasta_pki / (nome + ".key");
    const auto certificado = pasta_pki / (nome + ".pem");
    // --privkey-pem takes the key and certificate files joined by a comma. --id-attr declares the
    // Id attribute of `elemento` in the national namespace as an XML ID, so the Reference URI can
    // find it.
    const std::string assinado =
        saida_de("xmlsec1 --sign --privkey-pem " + chave.string() + "," + certificado.string() +
                 " --id-attr:Id http://www.sped.fazenda.gov.br/nfse:" + elemento + " " + arquivo.string());
    // Keeps only what follows the XML declaration that xmlsec1 writes.
    const std::size_t fim_da_declaracao = assinado.find("?>");
    std::string documento = assinado.substr(fim_da_declaracao + 2);
    // Strips newlines from both ends, at most one at each end per pass, until neither end has one.
    while (!documento.empty() && (documento.front() == '\n' || documento.back() == '\n')) {
        if (documento.front() == '\n') documento.erase(0, 1);
        if (!documento.empty() && documento.back() == '\n') documento.pop_back();
    }
    return documento;
}

ChavePem::ChavePem(const std::filesystem::path& arquivo) {
    // A file that cannot be opened leaves chave null, so it ends in the same error as an
    // unparsable file.
    if (FILE* f = std::fopen(arquivo.c_str(), "r")) {
        chave = PEM_read_PrivateKey(f, nullptr, nullptr, nullptr);
        std::fclose(f);
    }
    if (!chave) throw std::runtime_error("chave ilegível: " + arquivo.string());
}

ChavePem::~ChavePem() {
    EVP_PKEY_free(chave);
}

// Reads one certificate from each file, in order, into cadeia.
CertificadosPem::CertificadosPem(const std::vector<std::filesystem::path>& arquivos) {
    for (const auto& arquivo : arquivos) {
        X509* certificado = nullptr;
        if (FILE* f = std::fopen(arquivo.c_str(), "r")) {
            certificado = PEM_read_X509(f, nullptr, nullptr, nullptr);
            std::fclose(f);
        }
        if (!certificado) throw std::runtime_error("certificado ilegível: " + arquivo.string());
        cadeia.push_back(certificado);
    }
}

CertificadosPem::~CertificadosPem() {
    for (X509* certificado : cadeia) X509_free(certificado);
}

}  // namespace quintara::teste
