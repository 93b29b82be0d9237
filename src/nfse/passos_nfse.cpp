/*
 * Steps the issue and cancel commands share: turning a platform sentence into Erro, checking the
 * stored certificate on the blocking pool, and building the national client from that
 * certificate's key and chain.
 */
#include "nfse/passos_nfse.hpp"

#include "comum/erro.hpp"
#include "comum/tarefas.hpp"
#include "nfse/certificado_guardado.hpp"
#include "nfse/painel_nfse.hpp"

#include <vector>

namespace quintara {

Json chamar_painel_ou_falhar(const std::string& metodo, const std::string& caminho, const std::optional<Json>& corpo) {
    auto resposta = chamar_painel_json(metodo, caminho, corpo);
    if (auto* frase = std::get_if<std::string>(&resposta)) throw Erro(*frase);
    return std::get<Json>(std::move(resposta));
}

CertificadoA1 certificado_da_empresa(const std::string& cnpj) {
    // The folder is resolved here and captured by value with the CNPJ, because the lambda runs on
    // another thread after this frame may be gone.
    const std::filesystem::path pasta = pasta_dados_aplicativo();
    // Reading the file and the credential store and decrypting the PKCS#12 block: off the
    // command workers.
    return tarefas::bloqueante([pasta, cnpj] { return verificar_certificado_para_emitir(pasta, cnpj); });
}

std::variant<ClienteNfse, std::string> cliente_do_certificado(const CertificadoA1& certificado) {
    // The pointers are borrowed in the stored order; `certificado` keeps ownership of every X509.
    std::vector<X509*> cadeia;
    for (const CertificadoX509& emitido : certificado.certificados) cadeia.push_back(emitido.get());
    return criar_cliente_nfse(certificado.chave_privada.get(), cadeia);
}

}  // namespace quintara
