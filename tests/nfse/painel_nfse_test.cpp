/*
 * Tests chamar_painel_json against a fake platform server run as a child process. The fixture
 * points the saved configuration at that server, tells it to accept token "t", and stores the same
 * token in the fake credential store, so calls go out authorized. Each test drives the server
 * through its /__controle/ routes to preload notes, queue canned replies and read back the log of
 * received requests. The cases cover calls with and without a body, how status and content type
 * decide the result, a missing token, and refusals made before anything is sent.
 */
#include "nfse/painel_nfse.hpp"

#include "apoio.hpp"
#include "cofre/config.hpp"
#include "comum/base64.hpp"
#include "comum/caixa.hpp"
#include "comum/cliente_http.hpp"
#include "comum/identidade.hpp"
#include "filho_de_teste.hpp"

#include <gtest/gtest.h>

namespace quintara {
namespace {

// libcurl must start before any thread does.
const bool http_iniciado = (iniciar_http(), true);

const std::string NOTA = "a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d";

class PainelNfse : public teste::ComAmbiente {
protected:
    // The platform script prints its base URL as its first line, and that URL becomes the
    // configured server.
    PainelNfse() : plataforma({"/usr/bin/python3", std::string(COFRE_RAIZ) + "/tests/plataforma/plataforma_falsa.py"}) {
        servidor = plataforma.primeira_linha();
        Config config;
        config.servidor = servidor;
        salvar_config(config);
        controlar("sessao", Json{{"token", "t"}});
        // The same token "t" goes into the fake credential store, keyed by identity and server
        // URL; the Authorization checks expect it as "Bearer t".
        credenciais_falsas.entradas[{identidade().identificador, servidor}] = "t";
    }

    Json controlar(const std::string& rota, const std::optional<Json>& corpo = std::nullopt) {
        return teste::pedir_controle(servidor + "/__controle/" + rota, corpo);
    }

    // Queues a reply for `caminho` on the platform; an empty `tipo` is left out of the control
    // request.
    void responder(const std::string& caminho, int status, const std::string& corpo, const std::string& tipo = "") {
        Json resposta = {{"caminho", caminho}, {"status", status}, {"corpo", corpo}};
        if (!tipo.empty()) resposta["tipo"] = tipo;
        controlar("resposta", resposta);
    }

    // The last request the platform received: method, target, its headers by name, body bytes.
    struct Recebido {
        std::string metodo, alvo, corpo;
        Json cabecalhos;
        // Headers come as [name, value] pairs; names match ignoring ASCII case, and the first
        // match wins.
        std::optional<std::string> cabecalho(std::string_view nome) const {
            for (const Json& par : cabecalhos) {
                if (iguais_sem_caixa_ascii(par[0].get<std::string>(), nome)) return par[1].get<std::string>();
            }
            return std::nullopt;
        }
    };
    // The log's last entry is the newest request. Its body arrives base64-encoded and is decoded
    // to bytes here, which assumes the decoding succeeds.
    Recebido ultimo() {
        const Json registro = controlar("registro");
        const Json& pedido = registro.back();
        const auto bytes = decodificar_base64(pedido["corpo"].get<std::string>());
        return {pedido["metodo"], pedido["alvo"], std::string(bytes->begin(), bytes->end()), pedido["cabecalhos"]};
    }

    teste::FilhoDeTeste plataforma;
    std::string servidor;
};

TEST_F(PainelNfse, CallsWithoutABodySendNoTypeAndNoBody) {
    // Preloads one note so the GET has something to return.
    controlar("nfse", Json{{"notas", {{NOTA, {{"chave_acesso", "1"}, {"ambiente", 1}}}}}});
    EXPECT_EQ(std::get<Json>(chamar_painel_json("GET", "/api/v1/nfse/" + NOTA, std::nullopt)),
              Json::parse(R"({"chave_acesso": "1", "ambiente": 1})"));
    // A PUT that marks the note cancelled and a POST to its DPS route, both without a body.
    for (const char* metodo : {"PUT", "POST"}) {
        const std::string caminho =
            std::string(metodo) == "PUT" ? "/api/v1/nfse/" + NOTA + "/cancelada" : "/api/v1/nfse/dps/" + NOTA;
        chamar_painel_json(metodo, caminho, std::nullopt);
        const Recebido pedido = ultimo();
        EXPECT_EQ(pedido.metodo, metodo);
        EXPECT_EQ(pedido.alvo, caminho);
        EXPECT_EQ(pedido.corpo, "");
        // With no body, no content-type header goes out, while authorization, user agent and
        // accept are still sent.
        EXPECT_EQ(pedido.cabecalho("content-type"), std::nullopt) << metodo;
        EXPECT_EQ(pedido.cabecalho("authorization"), "Bearer t");
        EXPECT_EQ(pedido.cabecalho("user-agent"), identidade().agente_usuario);
        EXPECT_EQ(pedido.cabecalho("accept"), "application/json");
    }
    // The PUT reached the platform, which now lists the note as cancelled.
    EXPECT_EQ(controlar("nfse")["canceladas"], Json::array({NOTA}));
}

TEST_F(PainelNfse, ABodyGoesAsCompactJsonWithItsKeysInAscendingOrder) {
    // Keys out of order, nesting, null and non-ASCII text.
    const Json relato = Json::parse(R"({"ok": true, "numero": null, "chave_acesso": "çã 1", "z": {"b": 1, "a": [2]}})");
    const auto resultado = chamar_painel_json("PUT", "/api/v1/nfse/" + NOTA + "/resultado", relato);
    EXPECT_EQ(std::get<Json>(resultado), Json::object());
    const Recebido pedido = ultimo();
    // The output is compact, with keys sorted at every level and UTF-8 left as is, not escaped.
    EXPECT_EQ(pedido.corpo, R"({"chave_acesso":"çã 1","numero":null,"ok":true,"z":{"a":[2],"b":1}})");
    EXPECT_EQ(pedido.cabecalho("content-type"), "application/json");
    // The platform stored exactly the bytes it received.
    EXPECT_EQ(controlar("nfse")["resultados"][0]["bruto"], pedido.corpo);
}

TEST_F(PainelNfse, StatusDecidesAndTheTokenStays) {
    // Status 204, a non-JSON type, and JSON followed by garbage all give a null Json. Statuses 302
    // and 399 still count as success and return the parsed body. Failing statuses give a string:
    // the "mensagem" field when it is a string, even an empty one at 500. Otherwise they give the
    // generic refusal sentence, as with 401, a number, or an array.
    struct Caso {
        int status;
        std::string corpo, tipo;
        std::variant<Json, std::string> esperado;
    } casos[] = {
        {204, "", "", Json(nullptr)},
        {200, "texto simples", "text/plain", Json(nullptr)},
        {200, R"({"a": 1} x)", "application/json", Json(nullptr)},
        {302, R"({"a": 1})", "application/json", Json::parse(R"({"a": 1})")},
        {399, R"([1])", "application/json", Json::parse("[1]")},
        {401, "", "", std::string("O painel recusou o pedido.")},
        {422, R"({"mensagem": "Cobrança já tem nota."})", "application/json", std::string("Cobrança já tem nota.")},
        {422, R"({"mensagem": 5})", "application/json", std::string("O painel recusou o pedido.")},
        {400, R"(["mensagem"])", "application/json", std::string("O painel recusou o pedido.")},
        {500, R"({"mensagem": ""})", "application/json", std::string()},
    };
    for (const Caso& caso : casos) {
        // Queued replies are cleared first so each case gets only its own.
        controlar("respostas/limpar", Json::object());
        responder("/api/v1/nfse/" + NOTA, caso.status, caso.corpo, caso.tipo);
        EXPECT_EQ(chamar_painel_json("GET", "/api/v1/nfse/" + NOTA, std::nullopt), caso.esperado) << caso.status;
    }
    // The stored token is still there even after the 401.
    EXPECT_EQ(credenciais_falsas.entradas.at({identidade().identificador, servidor}), "t");
}

TEST_F(PainelNfse, NoStoredTokenSendsNoAuthorization) {
    // With the store empty the call gives "Sessão expirada.". The log shows the request is still
    // made, only without Authorization.
    credenciais_falsas.entradas.clear();
    EXPECT_EQ(std::get<std::string>(chamar_painel_json("GET", "/api/v1/nfse/" + NOTA, std::nullopt)),
              "Sessão expirada.");
    EXPECT_EQ(ultimo().cabecalho("authorization"), std::nullopt);
}

TEST_F(PainelNfse, TheRelaysOwnSentences) {
    // A path outside the allowed ones and a HEAD request are refused locally with the relay's own
    // sentences; the empty log shows that neither reached the platform.
    EXPECT_EQ(std::get<std::string>(chamar_painel_json("GET", "/api/v1/app/novidades", std::nullopt)),
              "Endereço não permitido.");
    EXPECT_EQ(std::get<std::string>(chamar_painel_json("HEAD", "/api/v1/nfse/" + NOTA, std::nullopt)),
              "Método não permitido.");
    EXPECT_EQ(controlar("registro"), Json::array());
    Config config;
    // An unreachable server gives the connection sentence rather than a status.
    config.servidor = "http://127.0.0.2:9";  // nothing listens there
    salvar_config(config);
    EXPECT_EQ(std::get<std::string>(chamar_painel_json("GET", "/api/v1/nfse/" + NOTA, std::nullopt)),
              "Sem conexão com o painel. Verifique a internet.");
}

}  // namespace
}  // namespace quintara
