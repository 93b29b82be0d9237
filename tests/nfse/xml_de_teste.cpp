/*
 * Uses command-line tools as independent test oracles. executar runs a shell command through popen
 * and collects its combined output and exit status. The XML helpers write the text to a file in
 * their own PastaTemporaria and hand that file to xmllint or xmlsec1. criar_chaves_de_teste builds
 * a root and a leaf certificate with the openssl command, then loads the leaf's key and
 * certificate through the OpenSSL PEM readers. ChavesDeTeste holds its PastaTemporaria as a
 * member, so the PEM paths it records point into a folder owned by the same object.
 */
#include "nfse/xml_de_teste.hpp"

#include <openssl/pem.h>

#include <sys/wait.h>
#include <cstdio>
#include <memory>

namespace quintara::teste {

namespace {

// Single quotes make the shell take the path as one word, spaces included, with no expansion of $,
// * or backslashes.
std::string entre_aspas(const std::filesystem::path& caminho) {
    return "'" + caminho.string() + "'";  // the temporary folders hold no quote
}

// A nonzero status becomes an exception carrying the tool's own output, so a failed openssl step
// stops key creation with its message. Status -1, left when popen fails or the command ends
// abnormally, counts as a failure too.
void exigir(const Saida& saida, const std::string& passo) {
    if (saida.status != 0) throw std::runtime_error(passo + " falhou: " + saida.texto);
}

}  // namespace

// Appending " 2>&1" sends standard error into the same pipe, so texto holds both streams as the
// tool wrote them. If popen fails, the returned Saida keeps status -1 and empty text.
Saida executar(const std::string& comando) {
    Saida saida;
    FILE* fluxo = ::popen((comando + " 2>&1").c_str(), "r");
    if (!fluxo) return saida;
    char bloco[4096];
    while (const std::size_t lidos = std::fread(bloco, 1, sizeof bloco, fluxo)) saida.texto.append(bloco, lidos);
    const int estado = ::pclose(fluxo);
    // The status is taken only for a normal exit, so a command killed by a signal also leaves -1.
    if (estado != -1 && WIFEXITED(estado)) saida.status = WEXITSTATUS(estado);
    return saida;
}

std::string forma_canonica(const std::string& xml) {
    PastaTemporaria pasta;
    const auto arquivo = pasta.caminho() / "doc.xml";
    escrever_arquivo(arquivo, xml);
    const Saida saida = executar("xmllint --c14n " + entre_aspas(arquivo));
    // Returning a note instead of throwing lets a test's string comparison fail while showing
    // xmllint's reason.
    if (saida.status != 0) return "(xmllint recusou: " + saida.texto + ")";
    return saida.texto;
}

bool bem_formado(const std::string& xml) {
    PastaTemporaria pasta;
    const auto arquivo = pasta.caminho() / "doc.xml";
    escrever_arquivo(arquivo, xml);
    return executar("xmllint --noout " + entre_aspas(arquivo)).status == 0;
}

// The steps must run in this order because each reads the files of the one before: a self-signed
// root first, then the leaf's key and request, then the root signs the request with the extension
// file. The root is valid for 3 days and the leaf for 2, so the leaf's period ends inside the
// root's.
std::unique_ptr<ChavesDeTeste> criar_chaves_de_teste() {
    auto chaves = std::make_unique<ChavesDeTeste>();
    const auto& p = chaves->pasta.caminho();
    chaves->raiz_pem = p / "raiz.pem";
    chaves->chave_pem = p / "chave.pem";
    chaves->certificado_pem = p / "certificado.pem";
    const auto raiz_chave = p / "raiz-chave.pem", pedido = p / "pedido.csr", extensoes = p / "folha.ext";
    escrever_arquivo(extensoes,
                     "basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,nonRepudiation,keyEncipherment\n"
                     "extendedKeyUsage=clientAuth\n");
    exigir(executar("openssl req -x509 -newkey rsa:2048 -nodes -days 3 -subj '/CN=AC RAIZ DE TESTE' -keyout " +
                    entre_aspas(raiz_chave) + " -out " + entre_aspas(chaves->raiz_pem)),
           "a raiz");
    exigir(executar("openssl req -new -newkey rsa:2048 -nodes -subj '/CN=EMPRESA TESTE LTDA:11222333000181' -keyout " +
                    entre_aspas(chaves->chave_pem) + " -out " + entre_aspas(pedido)),
           "o pedido da folha");
    exigir(executar("openssl x509 -req -days 2 -set_serial 7 -in " + entre_aspas(pedido) + " -CA " +
                    entre_aspas(chaves->raiz_pem) + " -CAkey " + entre_aspas(raiz_chave) + " -extfile " +
                    entre_aspas(extensoes) + " -out " + entre_aspas(chaves->certificado_pem)),
           "a folha");
    // fclose as the deleter closes both streams on every exit, including the throws below.
    const std::unique_ptr<FILE, int (*)(FILE*)> chave(std::fopen(chaves->chave_pem.c_str(), "r"), std::fclose);
    const std::unique_ptr<FILE, int (*)(FILE*)> certificado(std::fopen(chaves->certificado_pem.c_str(), "r"),
                                                            std::fclose);
    if (!chave || !certificado) throw std::runtime_error("arquivos de chave ausentes");
    // No password callback is given, and none is needed, because -nodes wrote the key unencrypted.
    chaves->chave.reset(PEM_read_PrivateKey(chave.get(), nullptr, nullptr, nullptr));
    chaves->certificado.reset(PEM_read_X509(certificado.get(), nullptr, nullptr, nullptr));
    if (!chaves->chave || !chaves->certificado) throw std::runtime_error("chave ou certificado ilegível");
    return chaves;
}

Saida verificar_com_xmlsec(const ChavesDeTeste& chaves, const std::string& xml, const std::string& elemento) {
    PastaTemporaria pasta;
    const auto arquivo = pasta.caminho() / "assinado.xml";
    escrever_arquivo(arquivo, xml);
    // --id-attr:Id declares the Id attribute of elements named elemento as an ID, so a
    // same-document reference by that value resolves. The verdict is returned unchecked so that
    // tests can assert either success or refusal.
    return executar("xmlsec1 --verify --trusted-pem " + entre_aspas(chaves.raiz_pem) + " --id-attr:Id " + elemento +
                    " " + entre_aspas(arquivo));
}

}  // namespace quintara::teste
