#include "nacional_no_teste.hpp"

#include "apoio.hpp"
#include "comum/cliente_http.hpp"

#include <openssl/pem.h>
#include <openssl/x509.h>

#include <fcntl.h>
#include <cstdio>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quintara::teste {

NacionalNoTeste::NacionalNoTeste() : pasta_(std::filesystem::path(COFRE_PKI_NFSE)) {
    int para_filho[2];
    int do_filho[2];
    if (pipe2(para_filho, O_CLOEXEC) != 0 || pipe2(do_filho, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_adddup2(&acoes, para_filho[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&acoes, do_filho[1], STDOUT_FILENO);
    const std::string script = std::string(COFRE_RAIZ) + "/tests/nacional/nacional_falso.py";
    const std::string pasta = pasta_.string();
    const char* argumentos[] = {"/usr/bin/python3", script.c_str(), "--pasta", pasta.c_str(), nullptr};
    const int erro = posix_spawn(&processo_, argumentos[0], &acoes, nullptr, const_cast<char* const*>(argumentos),
                                 environ);
    posix_spawn_file_actions_destroy(&acoes);
    close(para_filho[0]);
    close(do_filho[1]);
    entrada_ = para_filho[1];
    if (erro != 0) {
        close(do_filho[0]);
        throw std::runtime_error("não consegui iniciar o sistema nacional falso");
    }
    // The one line it prints when it is ready.
    std::string linha;
    char c = 0;
    while (read(do_filho[0], &c, 1) == 1 && c != '\n') linha += c;
    close(do_filho[0]);
    const auto lida = ler_json_estrito(linha);
    if (!lida || !lida->is_object()) throw std::runtime_error("o sistema nacional falso não disse onde está");
    base_ = lida->at("base").get<std::string>();
    controle_ = lida->at("controle").get<std::string>();
}

NacionalNoTeste::~NacionalNoTeste() {
    close(entrada_);  // it ends when its standard input closes
    int status = 0;
    waitpid(processo_, &status, 0);
}

Json NacionalNoTeste::controlar(const std::string& rota, const std::optional<Json>& corpo) const {
    ClienteHttp cliente(OpcoesHttp{.tempo_total = std::chrono::seconds(30), .agente_usuario = {}, .cabecalhos_padrao = {}});
    PedidoHttp pedido{.metodo = corpo ? "POST" : "GET", .url = controle_ + rota, .cabecalhos = {}, .corpo = std::nullopt};
    if (corpo) {
        pedido.cabecalhos.emplace_back("content-type", "application/json");
        pedido.corpo = corpo->dump();
    }
    const RespostaRemota resposta = cliente.enviar(pedido);
    if (resposta.status != 200) throw std::runtime_error("controle recusado: " + rota + " " + resposta.corpo);
    return Json::parse(resposta.corpo);
}

std::string saida_de(const std::string& comando) {
    FILE* processo = ::popen(comando.c_str(), "r");
    if (!processo) throw std::runtime_error("popen falhou");
    std::string texto;
    char bloco[4096];
    while (const std::size_t n = std::fread(bloco, 1, sizeof bloco, processo)) texto.append(bloco, n);
    if (::pclose(processo) != 0) throw std::runtime_error("falhou: " + comando);
    return texto;
}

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
    const std::string assinado =
        saida_de("xmlsec1 --sign --privkey-pem " + chave.string() + "," + certificado.string() +
                 " --id-attr:Id http://www.sped.fazenda.gov.br/nfse:" + elemento + " " + arquivo.string());
    const std::size_t fim_da_declaracao = assinado.find("?>");
    std::string documento = assinado.substr(fim_da_declaracao + 2);
    while (!documento.empty() && (documento.front() == '\n' || documento.back() == '\n')) {
        if (documento.front() == '\n') documento.erase(0, 1);
        if (!documento.empty() && documento.back() == '\n') documento.pop_back();
    }
    return documento;
}

ChavePem::ChavePem(const std::filesystem::path& arquivo) {
    if (FILE* f = std::fopen(arquivo.c_str(), "r")) {
        chave = PEM_read_PrivateKey(f, nullptr, nullptr, nullptr);
        std::fclose(f);
    }
    if (!chave) throw std::runtime_error("chave ilegível: " + arquivo.string());
}

ChavePem::~ChavePem() {
    EVP_PKEY_free(chave);
}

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
