/*
 * Panel commands that show, store and drop the company's certificate, each passing the
 * application's data folder to the certificate storage functions; showing and choosing run that
 * work through tarefas::bloqueante and answer its summary as JSON.
 */
#include "nfse/comandos_certificado.hpp"

#include "comum/tarefas.hpp"
#include "nfse/certificado_guardado.hpp"
#include "sistema/dialogos.hpp"
#include "sistema/servicos.hpp"

namespace quintara {

Resposta nfse_certificado(const Argumentos&) {
    const std::filesystem::path pasta = pasta_dados_aplicativo();
    return json_do_resumo(tarefas::bloqueante([pasta] { return consultar_certificado(pasta); }));
}

Resposta nfse_escolher_certificado(const Argumentos& argumentos) {
    std::string senha = argumentos.texto("senha");  // an empty password is a password too
    const FiltroDeArquivos filtro{.nome = "Certificado A1", .extensoes = {"pfx", "p12"}};
    const std::optional<std::filesystem::path> escolhido = dialogos().abrir_arquivo(argumentos.janela(), filtro);
    // A cancelled dialog answers null before any file or password work starts.
    if (!escolhido) return Json(nullptr);
    const std::filesystem::path pasta = pasta_dados_aplicativo();
    // The lambda takes the path by copy and the password by move, so it reads nothing from this
    // frame.
    const ResumoCertificado resumo = tarefas::bloqueante(
        [arquivo = *escolhido, pasta, senha = std::move(senha)] { return guardar_certificado(arquivo, pasta, senha); });
    return json_do_resumo(resumo);
}

Resposta nfse_esquecer_certificado(const Argumentos&) {
    esquecer_certificado(pasta_dados_aplicativo());
    return Json(nullptr);
}

}  // namespace quintara
