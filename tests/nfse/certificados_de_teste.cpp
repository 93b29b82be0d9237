/*
 * Provides the certificate files the NFS-e tests open, and builds PKCS#12 files whose bag layout
 * the openssl command cannot produce. certificados_de_teste caches the folder from preparar in a
 * function-local static, so each process runs the generation step at most once. That step also
 * runs only when no folder exists for the current UTC day and script content. Parallel test
 * processes serialise on an flock over .trava in the build folder. montar_pfx turns the requested
 * bags into a stack of safe bags, packs them into one unencrypted safe, wraps that in a PKCS12
 * with a SHA-256 MAC and returns its DER bytes.
 */
#include "nfse/certificados_de_teste.hpp"

#include "apoio.hpp"
#include "comum/arquivo.hpp"

#include <openssl/pem.h>
#include <openssl/pkcs12.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <stdexcept>

namespace quintara::teste {

namespace {

// COFRE_RAIZ comes from the build and names the source tree root.
const std::filesystem::path SCRIPT = std::filesystem::path(COFRE_RAIZ) / "tests" / "nfse" / "gerar_certificados.sh";

std::filesystem::path preparar() {
    // Certificates that expire "today" belong to one UTC day; a changed script makes new ones.
    const auto agora = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    // The key joins the UTC day count and a hash of the script text, e.g. day 20000 gives
    // "20000-<hash>". A new day or any edit to the script selects a new folder. std::hash values
    // are only stable within one build, which is enough for a folder in the build tree.
    const std::string chave = std::to_string(agora.time_since_epoch().count()) + "-" +
                              std::to_string(std::hash<std::string>{}(ler_arquivo_inteiro(SCRIPT)));
    const std::filesystem::path base = std::filesystem::path(COFRE_BUILD) / "certificados-de-teste";
    std::filesystem::create_directories(base);
    const std::filesystem::path pronta = base / chave;
    // Test processes run side by side: one makes the folder while the others wait for it.
    const int trava = ::open((base / ".trava").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (trava < 0 || ::flock(trava, LOCK_EX) != 0) throw std::runtime_error("no lock on " + base.string());
    // Tested after taking the lock, so a folder another process finished while this one waited is
    // reused rather than rebuilt.
    if (!std::filesystem::exists(pronta)) {
        // Generation goes into "<chave>.nova" and is renamed only when the script returns, so the
        // final name never holds a half-made set; remove_all clears one left by an interrupted
        // run.
        const std::filesystem::path nova = base / (chave + ".nova");
        std::filesystem::remove_all(nova);
        saida_de(citado(SCRIPT) + " " + citado(nova) + " 2>&1");
        std::filesystem::rename(nova, pronta);
    }
    ::close(trava);
    return pronta;
}

}  // namespace

const std::filesystem::path& certificados_de_teste() {
    static const std::filesystem::path pasta = preparar();
    return pasta;
}

// Wraps the path in single quotes, where the shell expands nothing. Each embedded quote becomes
// '\'' (close, escaped quote, reopen), so a'b becomes 'a'\''b'.
std::string citado(const std::filesystem::path& caminho) {
    std::string texto = "'";
    for (const char c : caminho.string()) {
        if (c == '\'') {
            texto += "'\\''";
        } else {
            texto += c;
        }
    }
    return texto + "'";
}

// A file that cannot be opened and a file with no PEM certificate both end in the same exception
// naming the path.
CertificadoX509 ler_certificado_pem(const std::filesystem::path& caminho) {
    std::unique_ptr<BIO, LiberarOpenssl<BIO_free>> arquivo(BIO_new_file(caminho.c_str(), "r"));
    CertificadoX509 certificado(arquivo ? PEM_read_bio_X509(arquivo.get(), nullptr, nullptr, nullptr) : nullptr);
    if (!certificado) throw std::runtime_error("no certificate in " + caminho.string());
    return certificado;
}

ChavePrivada ler_chave_pem(const std::filesystem::path& caminho) {
    std::unique_ptr<BIO, LiberarOpenssl<BIO_free>> arquivo(BIO_new_file(caminho.c_str(), "r"));
    ChavePrivada chave(arquivo ? PEM_read_bio_PrivateKey(arquivo.get(), nullptr, nullptr, nullptr) : nullptr);
    if (!chave) throw std::runtime_error("no key in " + caminho.string());
    return chave;
}

// With `der` null, i2d_X509 allocates the buffer; it is copied into the string and freed with
// OPENSSL_free.
std::string der_de(X509* certificado) {
    unsigned char* der = nullptr;
    const int tamanho = i2d_X509(certificado, &der);
    if (tamanho <= 0) throw std::runtime_error("i2d_X509 failed");
    std::string bytes(reinterpret_cast<char*>(der), static_cast<std::size_t>(tamanho));
    OPENSSL_free(der);
    return bytes;
}

// Bags are added in the order given, so a test controls where keys, certificates and broken bags
// sit. A Bolsa with a key becomes a key bag even if it also carries a certificate.
std::string montar_pfx(const std::vector<Bolsa>& bolsas, const std::string& senha) {
    // Providers are loaded before any PKCS#12 algorithm is requested.
    carregar_provedores_openssl();
    STACK_OF(PKCS12_SAFEBAG)* pilha = nullptr;
    for (const Bolsa& bolsa : bolsas) {
        PKCS12_SAFEBAG* feita = nullptr;
        if (bolsa.chave) {
            // PKCS12_add_key and PKCS12_add_cert create the stack on first use and push the new
            // bag onto it.
            feita = PKCS12_add_key(&pilha, bolsa.chave, 0, PKCS12_DEFAULT_ITER, NID_pbe_WithSHA1And3_Key_TripleDES_CBC,
                                   senha.c_str());
        } else if (!bolsa.estragar) {
            feita = PKCS12_add_cert(&pilha, bolsa.certificado);
        } else {
            // A certificate bag whose bytes are an OCTET STRING, not a certificate.
            std::unique_ptr<ASN1_OCTET_STRING, LiberarOpenssl<ASN1_OCTET_STRING_free>> octetos(ASN1_OCTET_STRING_new());
            // 8 is the length of the literal; the bag's content is an OCTET STRING although it is
            // labelled as an X.509 certificate.
            ASN1_OCTET_STRING_set(octetos.get(), reinterpret_cast<const unsigned char*>("quebrado"), 8);
            feita = PKCS12_item_pack_safebag(octetos.get(), ASN1_ITEM_rptr(ASN1_OCTET_STRING), NID_x509Certificate,
                                             NID_certBag);
            // PKCS12_item_pack_safebag only builds the bag, so this branch creates the stack and
            // pushes it itself.
            if (feita && !pilha) pilha = sk_PKCS12_SAFEBAG_new_null();
            if (feita) sk_PKCS12_SAFEBAG_push(pilha, feita);
        }
        if (!feita) throw std::runtime_error("PKCS12_add_key/cert failed");
        // Length -1 makes OpenSSL measure the name as a C string.
        if (bolsa.nome && !PKCS12_add_friendlyname_utf8(feita, bolsa.nome->c_str(), -1)) {
            throw std::runtime_error("friendlyName");
        }
        if (bolsa.id) {
            // Copied because PKCS12_add_localkeyid takes a non-const buffer.
            std::string id = *bolsa.id;
            if (!PKCS12_add_localkeyid(feita, reinterpret_cast<unsigned char*>(id.data()),
                                       static_cast<int>(id.size()))) {
                throw std::runtime_error("localKeyId");
            }
        }
    }
    STACK_OF(PKCS7)* cofres = nullptr;
    // A safe NID of -1 stores the bags without encryption, giving the plain safe the header
    // describes.
    if (!PKCS12_add_safe(&cofres, pilha, -1, 0, nullptr)) throw std::runtime_error("PKCS12_add_safe failed");
    // Once the safe is built, the bag stack is freed here.
    sk_PKCS12_SAFEBAG_pop_free(pilha, PKCS12_SAFEBAG_free);
    std::unique_ptr<PKCS12, LiberarOpenssl<PKCS12_free>> arquivo(PKCS12_add_safes(cofres, 0));
    sk_PKCS7_pop_free(cofres, PKCS7_free);
    // The MAC uses the same password as the key bags, with SHA-256 and the default iteration
    // count.
    if (!arquivo || !PKCS12_set_mac(arquivo.get(), senha.c_str(), -1, nullptr, 0, PKCS12_DEFAULT_ITER, EVP_sha256())) {
        throw std::runtime_error("PKCS12_set_mac failed");
    }
    unsigned char* der = nullptr;
    const int tamanho = i2d_PKCS12(arquivo.get(), &der);
    if (tamanho <= 0) throw std::runtime_error("i2d_PKCS12 failed");
    std::string bytes(reinterpret_cast<char*>(der), static_cast<std::size_t>(tamanho));
    OPENSSL_free(der);
    return bytes;
}

}  // namespace quintara::teste
