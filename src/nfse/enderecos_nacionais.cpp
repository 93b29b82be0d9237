/*
 * Picks the national API base address by environment unless an automated run has replaced it, and
 * keeps the extra root certificate's PEM text that such a run may give. usar_api_nacional_de_teste
 * writes both globals, and base_nacional and raiz_nacional_de_teste only read them, so it has to
 * run before any request.
 */
#include "nfse/enderecos_nacionais.hpp"

#include "comum/erro.hpp"

#include <openssl/pem.h>
#include <openssl/x509.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace quintara {

namespace {

const char* const PRODUCAO = "https://sefin.nfse.gov.br/SefinNacional";
const char* const PRODUCAO_RESTRITA = "https://sefin.producaorestrita.nfse.gov.br/SefinNacional";

// Set once at start-up by an automated run, read afterwards only.
std::optional<std::string> base_de_teste;
std::optional<std::string> raiz_de_teste;

}  // namespace

std::string base_nacional(std::uint8_t ambiente) {
    // An override answers for every environment, whatever `ambiente` holds.
    if (base_de_teste) return *base_de_teste;
    return base_nacional_publicada(ambiente);
}

std::string base_nacional_publicada(std::uint8_t ambiente) {
    // Only 1 selects production; 0, 2 or any other value gets restricted production.
    return ambiente == 1 ? PRODUCAO : PRODUCAO_RESTRITA;
}

void usar_api_nacional_de_teste(std::string base, const std::optional<std::filesystem::path>& raiz) {
    if (raiz) {
        std::ifstream arquivo(*raiz, std::ios::binary);
        std::ostringstream conteudo;
        conteudo << arquivo.rdbuf();
        // The stream's state is checked after the copy, so a file that did not open or could not
        // be read ends here.
        if (!arquivo) throw Erro("Não consegui ler a raiz de teste da NFS-e: " + raiz->string());
        const std::string pem = conteudo.str();
        const std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())),
                                                            BIO_free);
        const std::unique_ptr<X509, decltype(&X509_free)> certificado(
            bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr, X509_free);
        // The PEM is parsed only to prove it holds a certificate; the text is what is kept.
        if (!certificado) throw Erro("A raiz de teste da NFS-e não é um certificado PEM: " + raiz->string());
        raiz_de_teste = pem;
    }
    // The base is set only after the root passes its checks, so a throw leaves both overrides
    // unchanged.
    base_de_teste = std::move(base);
}

const std::optional<std::string>& raiz_nacional_de_teste() {
    return raiz_de_teste;
}

}  // namespace quintara
