#include "lib/comandos_janelas.hpp"

#include "cofre/caminhos.hpp"
#include "cofre/config.hpp"
#include "comum/erro.hpp"
#include "comum/url.hpp"
#include "sistema/janelas_da_aplicacao.hpp"
#include "sistema/servicos.hpp"

namespace quintara {

namespace {

// Restores a minimised window (a failure there is ignored) and gives it the focus (a failure
// there is the command's answer).
void trazer_a_frente(const JanelaAberta& janela) {
    try {
        janela.restaurar();
    } catch (const std::exception&) {
    }
    janela.focar();
}

// Builds the window, unless another request built the same label in the meantime (two quick
// clicks): then that window is brought forward instead, as if it had been found first.
void abrir_ou_trazer(const DescricaoJanela& descricao) {
    try {
        janelas().abrir(descricao);
    } catch (const std::exception&) {
        const auto aberta = achar_janela(janelas(), descricao.rotulo);
        if (!aberta) throw;
        trazer_a_frente(*aberta);
    }
}

}  // namespace

Resposta janela_aberta(const Argumentos& argumentos) {
    const std::string rotulo = rotulo_janela_documento(argumentos.texto("caminho"));
    return Json(achar_janela(janelas(), rotulo).has_value());
}

Resposta abrir_janela(const Argumentos& argumentos) {
    const std::string caminho = argumentos.texto("caminho");
    const std::filesystem::path arquivo = resolver_caminho_cofre(exigir_pasta_cofre(), caminho);
    std::error_code erro;
    // Checked before the window lookup: an open window whose file is gone is not brought back.
    if (!std::filesystem::is_regular_file(arquivo, erro)) throw Erro("Documento não encontrado.");

    const std::string rotulo = rotulo_janela_documento(caminho);
    if (const auto aberta = achar_janela(janelas(), rotulo)) {
        trazer_a_frente(*aberta);
        return Json(nullptr);
    }
    abrir_ou_trazer(DescricaoJanela{.rotulo = rotulo,
                                    .endereco = "index.html?doc=" + codificar_para_url(caminho),
                                    .titulo = arquivo.stem().string() + " · Ruzud Quintara",
                                    .largura = 860,
                                    .altura = 900,
                                    .largura_minima = 480,
                                    .altura_minima = 400});
    return Json(nullptr);
}

Resposta abrir_janela_painel(const Argumentos&) {
    if (const auto aberta = achar_janela(janelas(), ROTULO_PAINEL)) {
        trazer_a_frente(*aberta);
        return Json(nullptr);
    }
    abrir_ou_trazer(DescricaoJanela{.rotulo = std::string(ROTULO_PAINEL),
                                    .endereco = "index.html?painel=1",
                                    .titulo = "Painel · Quintara",
                                    .largura = 1240,
                                    .altura = 820,
                                    .largura_minima = 760,
                                    .altura_minima = 520});
    return Json(nullptr);
}

}  // namespace quintara
