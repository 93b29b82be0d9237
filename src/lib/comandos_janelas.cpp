#include "lib/comandos_janelas.hpp"

#include "comum/erro.hpp"
#include "lib/janelas.hpp"
#include "lib/servicos.hpp"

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

}  // namespace

Resposta janela_aberta(const Argumentos& argumentos) {
    const std::string rotulo = rotulo_janela_documento(argumentos.texto("caminho"));
    return Json(achar_janela(janelas(), rotulo).has_value());
}

Resposta abrir_janela_painel(const Argumentos&) {
    if (const auto aberta = achar_janela(janelas(), ROTULO_PAINEL)) {
        trazer_a_frente(*aberta);
        return Json(nullptr);
    }
    janelas().abrir(DescricaoJanela{.rotulo = std::string(ROTULO_PAINEL),
                                    .endereco = "index.html?painel=1",
                                    .titulo = "Painel · Quintara",
                                    .largura = 1240,
                                    .altura = 820,
                                    .largura_minima = 760,
                                    .altura_minima = 520});
    return Json(nullptr);
}

}  // namespace quintara
