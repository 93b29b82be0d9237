/*
 * Two template commands that share buscar_campos_do_painel: one fills a chosen template and writes
 * a new document, the other answers placeholder-value pairs for an open document. Both pass any
 * platform notice on as "aviso" and let vault errors throw.
 */
#include "modelos/documento_de_modelo.hpp"

#include "cofre/caminhos.hpp"
#include "cofre/config.hpp"
#include "comum/erro.hpp"
#include "modelos/campos.hpp"
#include "modelos/lista.hpp"
#include "modelos/preencher.hpp"
#include "pagina/documentos.hpp"

#include <vector>

namespace quintara {

Resposta novo_de_modelo(const Argumentos& argumentos) {
    const std::string pasta = argumentos.texto("pasta");
    const std::string id = argumentos.texto("modeloId");
    const std::filesystem::path cofre = exigir_pasta_cofre();
    const std::vector<Modelo> lista = listar_modelos(cofre);
    const Modelo* modelo = achar_modelo(lista, id);
    if (!modelo) throw Erro("Modelo não encontrado.");
    // Asked only after the template is found, so an unknown id throws before any platform request.
    const CamposDoPainel dados = buscar_campos_do_painel(cofre, pasta);
    const std::string caminho =
        criar_documento(cofre, pasta, modelo->titulo, preencher_modelo(modelo->texto, dados.campos));
    Json resposta = Json::object();
    resposta["caminho"] = caminho;
    resposta["aviso"] = json_ou_nulo(dados.aviso);
    return resposta;
}

Resposta dados_para_completar(const Argumentos& argumentos) {
    const std::string caminho = argumentos.texto("caminho");
    const std::filesystem::path cofre = exigir_pasta_cofre();
    // The patient folder comes from the document's path before the data is asked for.
    const CamposDoPainel dados = buscar_campos_do_painel(cofre, achar_pasta_paciente(cofre, caminho));
    Json resposta = Json::object();
    resposta["pares"] = Json::array();
    for (const auto& [reservado, valor] : pares_para_completar(dados.campos))
        resposta["pares"].push_back(Json::array({reservado, valor}));
    resposta["aviso"] = json_ou_nulo(dados.aviso);
    return resposta;
}

}  // namespace quintara
