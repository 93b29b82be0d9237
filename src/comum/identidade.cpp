/*
 * Parses the compiled-in application JSON, on first use, into the program's identity, main-window
 * size and a content-security policy string. A missing key or a wrong type throws from Json::at or
 * get.
 */
#include "comum/identidade.hpp"

#include "comum/json.hpp"

#include <stdexcept>

namespace quintara {

extern const std::string_view CONFIG_APLICACAO;

namespace {

Identidade ler_identidade(std::string_view texto) {
    const auto dados = ler_json_estrito(texto);
    // A byte-order mark, a repeated key or over-deep nesting makes the strict reader refuse the
    // text and lands here.
    if (!dados || !dados->is_object()) throw std::runtime_error("config/aplicacao.json não é JSON válido");
    const Json& j = *dados;
    const Json& janela = j.at("janela");
    Identidade id{
        .produto = j.at("produto").get<std::string>(),
        .versao = j.at("versao").get<std::string>(),
        .identificador = j.at("identificador").get<std::string>(),
        .descricao = j.at("descricao").get<std::string>(),
        .executavel = j.at("executavel").get<std::string>(),
        .servidor_padrao = j.at("servidor_padrao").get<std::string>(),
        .agente_usuario = j.at("agente_usuario").get<std::string>(),
        .janela = {.rotulo = janela.at("rotulo").get<std::string>(),
                   .endereco = janela.at("endereco").get<std::string>(),
                   .titulo = janela.at("titulo").get<std::string>(),
                   .largura = janela.at("largura").get<int>(),
                   .altura = janela.at("altura").get<int>(),
                   .largura_minima = janela.at("largura_minima").get<int>(),
                   .altura_minima = janela.at("altura_minima").get<int>()},
        .politica_de_conteudo = {},
    };
    // Joins the directives with "; " and no leading separator: ["a","b"] gives "a; b".
    for (const Json& diretiva : j.at("politica_de_conteudo")) {
        if (!id.politica_de_conteudo.empty()) id.politica_de_conteudo += "; ";
        id.politica_de_conteudo += diretiva.get<std::string>();
    }
    return id;
}

}  // namespace

const Identidade& identidade() {
    // The static local is initialized once, even under concurrent calls; if parsing throws, the
    // next call tries again.
    static const Identidade unica = ler_identidade(CONFIG_APLICACAO);
    return unica;
}

}  // namespace quintara
