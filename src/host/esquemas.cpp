/*
 * Answers WebKit's requests on the app and ipc schemes on the main thread. registrar_esquemas
 * hooks atender_app and atender_ipc to the web context, with the Anfitriao as their data, and
 * marks both schemes secure and CORS-enabled. atender_app hands the path to servir_arquivo over
 * the embedded front end and answers before it returns. atender_ipc gathers sender, method, path,
 * headers and body into a PedidoPonte and passes it to atender_ponte with a responder that may be
 * called from any thread. Both turn a RespostaHttp into WebKit's response through terminar, and
 * both use an empty path for any URI not addressed to plain localhost.
 */
#include "host/esquemas.hpp"

#include "comum/caixa.hpp"
#include "comum/erro.hpp"
#include "comum/url.hpp"
#include "host/anfitriao.hpp"
#include "host/arquivos.hpp"
#include "host/principal.hpp"

#include <webkit2/webkit2.h>

#include <array>
#include <atomic>
#include <memory>

namespace quintara {

namespace {

// Copies the body into a GBytes wrapped in a memory stream, so the response keeps its own copy of
// the data rather than pointing into `resposta`. The references taken here are released once the
// request has been finished.
void terminar(WebKitURISchemeRequest* pedido, const RespostaHttp& resposta) {
    GBytes* bytes = g_bytes_new(resposta.corpo.data(), resposta.corpo.size());
    GInputStream* corpo = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* saida =
        webkit_uri_scheme_response_new(corpo, static_cast<gint64>(resposta.corpo.size()));
    webkit_uri_scheme_response_set_status(saida, static_cast<guint>(resposta.status), resposta.motivo.c_str());
    const std::string tipo = resposta.tipo();
    if (!tipo.empty()) webkit_uri_scheme_response_set_content_type(saida, tipo.c_str());
    SoupMessageHeaders* cabecalhos = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [nome, valor] : resposta.cabecalhos) {
        soup_message_headers_append(cabecalhos, nome.c_str(), valor.c_str());
    }
    webkit_uri_scheme_response_set_http_headers(saida, cabecalhos);
    webkit_uri_scheme_request_finish_with_response(pedido, saida);
    g_object_unref(saida);
    g_object_unref(corpo);
    g_bytes_unref(bytes);
}

// Names are lowercased to match the lower-case keys the rest of the host looks up. A repeated
// header keeps only its last value, since each assignment overwrites the one before. A request
// without headers gives an empty map.
Cabecalhos ler_cabecalhos(WebKitURISchemeRequest* pedido) {
    Cabecalhos cabecalhos;
    SoupMessageHeaders* recebidos = webkit_uri_scheme_request_get_http_headers(pedido);
    if (!recebidos) return cabecalhos;
    SoupMessageHeadersIter iterador;
    soup_message_headers_iter_init(&iterador, recebidos);
    const char* nome = nullptr;
    const char* valor = nullptr;
    while (soup_message_headers_iter_next(&iterador, &nome, &valor)) cabecalhos[minusculas_ascii(nome)] = valor;
    return cabecalhos;
}

// WebKit hands a fetch's body over as an in-memory form-data stream, so it is read here, on the
// main thread, at once. That also keeps each window's commands in the order it sent them.
Bytes ler_corpo(WebKitURISchemeRequest* pedido) {
    Bytes corpo;
    GInputStream* fluxo = webkit_uri_scheme_request_get_http_body(pedido);
    if (!fluxo) return corpo;
    // Reads in 64 KiB blocks until the read returns 0 at the end of the stream; a negative result
    // also ends the loop, and the bytes gathered so far are kept.
    std::array<std::uint8_t, 64 * 1024> bloco{};
    for (;;) {
        const gssize lidos = g_input_stream_read(fluxo, bloco.data(), bloco.size(), nullptr, nullptr);
        if (lidos <= 0) break;
        corpo.insert(corpo.end(), bloco.begin(), bloco.begin() + lidos);
    }
    g_object_unref(fluxo);
    return corpo;
}

// WebKit may report no method; that case is treated as GET.
const char* metodo_de(WebKitURISchemeRequest* pedido) {
    const char* metodo = webkit_uri_scheme_request_get_http_method(pedido);
    return metodo ? metodo : "GET";
}

bool em_localhost(WebKitURISchemeRequest* pedido) {
    const auto url = analisar_url(webkit_uri_scheme_request_get_uri(pedido));
    return url && url->host == "localhost" && !url->porta && url->usuario.empty() && url->senha.empty();
}

void atender_app(WebKitURISchemeRequest* pedido, gpointer dados) {
    const auto& anfitriao = *static_cast<Anfitriao*>(dados);
    const std::string& politica = anfitriao.contexto().identidade.politica_de_conteudo;
    const char* caminho = webkit_uri_scheme_request_get_path(pedido);
    // A request that fails the localhost check still gets an answer, with an empty target handed
    // to servir_arquivo.
    const std::string_view alvo = em_localhost(pedido) && caminho ? std::string_view(caminho) : std::string_view();
    try {
        terminar(pedido, servir_arquivo(arquivos_da_frente(), metodo_de(pedido), alvo, politica));
    } catch (const std::exception& falha) {
        // A damaged embedded file: the page gets an error, the program goes on.
        RespostaHttp erro = resposta_de_texto(500, falha.what());
        // The error carries the same content-security-policy that served files get, so the page's
        // policy still applies to it.
        erro.cabecalhos["content-security-policy"] = politica;
        terminar(pedido, erro);
    }
}

void atender_ipc(WebKitURISchemeRequest* pedido, gpointer dados) {
    auto& anfitriao = *static_cast<Anfitriao*>(dados);
    WebKitWebView* vista = webkit_uri_scheme_request_get_web_view(pedido);
    Remetente remetente;
    if (vista) {
        // A request without a web view leaves the sender's label and page address empty.
        remetente.rotulo = anfitriao.rotulo_da_vista(vista);
        const char* endereco = webkit_web_view_get_uri(vista);
        remetente.endereco_da_pagina = endereco ? endereco : "";
    }
    const char* caminho = webkit_uri_scheme_request_get_path(pedido);
    PedidoPonte ponte{.metodo = metodo_de(pedido),
                      .caminho = em_localhost(pedido) && caminho ? caminho : "",
                      .cabecalhos = ler_cabecalhos(pedido),
                      .corpo = ler_corpo(pedido)};

    // The request stays referenced until its one answer, which may come from a worker thread,
    // has been handed to WebKit on the main thread.
    g_object_ref(pedido);
    // The atomic exchange lets only the first call of `responder` through, on whatever thread it
    // comes. A second answer is dropped, for example the catch's answer after atender_ponte had
    // already replied. As a result, terminar and the matching unref run exactly once.
    auto respondido = std::make_shared<std::atomic<bool>>(false);
    auto responder = [pedido, respondido](RespostaHttp resposta) {
        if (respondido->exchange(true)) return;
        // WebKit is only touched from the main thread, so the answer is queued there. The
        // reference taken above is released in the same task, after the request has been finished.
        principal::enviar([pedido, resposta = std::move(resposta)] {
            terminar(pedido, resposta);
            g_object_unref(pedido);
        });
    };
    try {
        atender_ponte(std::move(ponte), remetente, anfitriao.contexto().acesso, anfitriao.configuracao().despachar,
                      responder);
    } catch (const std::exception& falha) {
        // Nothing may unwind into WebKit's C frames; the page gets the failure instead.
        responder(resposta_da_ponte(Falha{frase_da_falha(falha)}));
    }
}

}  // namespace

// The Anfitriao is passed as a raw pointer with no destroy notify, so it must outlive every call
// to these handlers.
void registrar_esquemas(WebKitWebContext* contexto, Anfitriao& anfitriao) {
    webkit_web_context_register_uri_scheme(contexto, "app", atender_app, &anfitriao, nullptr);
    webkit_web_context_register_uri_scheme(contexto, "ipc", atender_ipc, &anfitriao, nullptr);
    // Secure: the pages get a secure context (crypto, clipboard). CORS-enabled: the app's pages
    // fetch from ipc://, another origin.
    WebKitSecurityManager* seguranca = webkit_web_context_get_security_manager(contexto);
    for (const char* esquema : {"app", "ipc"}) {
        webkit_security_manager_register_uri_scheme_as_secure(seguranca, esquema);
        webkit_security_manager_register_uri_scheme_as_cors_enabled(seguranca, esquema);
    }
}

}  // namespace quintara
