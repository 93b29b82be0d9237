#include "host/ponte.hpp"

#include "comum/json.hpp"
#include "comum/url.hpp"

#include <utility>

namespace quintara {

namespace {

// Every answer of the bridge carries these: the app's pages fetch across schemes.
void cabecalhos_cors(RespostaHttp& resposta) {
    resposta.cabecalhos["access-control-allow-origin"] = std::string(ORIGEM_DO_APLICATIVO);
    resposta.cabecalhos["access-control-allow-methods"] = "POST";
    resposta.cabecalhos["access-control-allow-headers"] = "content-type, destino";
    resposta.cabecalhos["x-content-type-options"] = "nosniff";
}

bool corpo_bruto(const Cabecalhos& cabecalhos) {
    const auto tipo = cabecalhos.find("content-type");
    // A prefix match, so a type with parameters such as "application/octet-stream; x=1" still
    // counts as raw bytes.
    return tipo != cabecalhos.end() && tipo->second.starts_with("application/octet-stream");
}

}  // namespace

bool pagina_do_aplicativo(std::string_view endereco) {
    const auto url = analisar_url(endereco);
    return url && url->esquema == "app" && url->host == "localhost" && !url->porta && url->usuario.empty() &&
           url->senha.empty() && url->caminho.starts_with("/");
}

bool remetente_e_proprio(const Remetente& remetente, const Cabecalhos& cabecalhos) {
    if (!pagina_do_aplicativo(remetente.endereco_da_pagina)) return false;
    const auto origem = cabecalhos.find("origin");
    return origem == cabecalhos.end() || origem->second == ORIGEM_DO_APLICATIVO;
}

RespostaHttp resposta_da_ponte(const Resposta& resposta) {
    RespostaHttp http;
    if (const auto* valor = std::get_if<Json>(&resposta)) {
        // The JSON is written compact, and invalid UTF-8 inside strings is replaced rather than
        // thrown on.
        const std::string texto = valor->dump(-1, ' ', false, Json::error_handler_t::replace);
        http = RespostaHttp{.status = 200,
                            .motivo = std::string(motivo_do_status(200)),
                            .cabecalhos = {{"content-type", "application/json"}},
                            .corpo = Bytes(texto.begin(), texto.end())};
    } else if (const auto* bytes = std::get_if<Bytes>(&resposta)) {
        http = RespostaHttp{.status = 200,
                            .motivo = std::string(motivo_do_status(200)),
                            .cabecalhos = {{"content-type", "application/octet-stream"}},
                            .corpo = *bytes};
    } else {
        // Any other alternative is taken to be a Falha, and its sentence becomes a 400 plain-text
        // body.
        http = resposta_de_texto(400, std::get<Falha>(resposta).frase);
    }
    cabecalhos_cors(http);
    return http;
}

void atender_ponte(PedidoPonte pedido, const Remetente& remetente, const ListasDeAcesso& listas,
                   const Despachar& despachar, std::function<void(RespostaHttp)> responder) {
    if (pedido.metodo == "OPTIONS") {
        RespostaHttp vazia{.status = 204, .motivo = std::string(motivo_do_status(204)), .cabecalhos = {}, .corpo = {}};
        cabecalhos_cors(vazia);
        responder(std::move(vazia));
        return;
    }
    if (pedido.metodo != "POST") {
        RespostaHttp recusa = resposta_de_texto(405, "Commands are sent with POST.");
        cabecalhos_cors(recusa);
        responder(std::move(recusa));
        return;
    }

    const bool propria = remetente_e_proprio(remetente, pedido.cabecalhos);
    // "/abrir" becomes "abrir"; a path without the slash is used as it is.
    std::string comando = pedido.caminho.starts_with('/') ? pedido.caminho.substr(1) : pedido.caminho;

    // An empty body leaves the arguments as an empty JSON object, so a command with no arguments
    // still receives an object.
    Corpo corpo = Json::object();
    if (corpo_bruto(pedido.cabecalhos)) {
        corpo = std::move(pedido.corpo);
    } else if (!pedido.corpo.empty()) {
        const std::string_view texto(reinterpret_cast<const char*>(pedido.corpo.data()), pedido.corpo.size());
        // Parsing is strict and depth-limited by PROFUNDIDADE_DOS_ARGUMENTOS; anything else yields
        // no value.
        auto valor = ler_json_estrito(texto, PROFUNDIDADE_DOS_ARGUMENTOS);
        if (!valor) {
            // A refused caller learns only that it was refused, whatever it sent.
            auto recusa = verificar_acesso(listas, comando, remetente.rotulo, propria);
            responder(resposta_da_ponte(Falha{recusa ? std::move(*recusa)
                                                     : "invalid args for command `" + comando +
                                                           "`: the request body is not JSON"}));
            return;
        }
        corpo = std::move(*valor);
    }

    Requisicao requisicao{.comando = std::move(comando),
                          .corpo = std::move(corpo),
                          .cabecalhos = std::move(pedido.cabecalhos),
                          .janela = remetente.rotulo,
                          .responder = Respondedor([responder = std::move(responder)](Resposta resposta) {
                              responder(resposta_da_ponte(resposta));
                          })};
    // despachar takes ownership of the request; the single answer may come later and from another
    // thread, through the wrapped responder.
    despachar(std::move(requisicao), propria);
}

}  // namespace quintara
