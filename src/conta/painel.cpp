/*
 * Builds and sends the core's authenticated requests to the platform. Each request gets a fresh
 * client with the platform time-out, the user agent and a bearer header. consultar_painel_em_texto
 * performs the GET and maps no token, transport failure, 401 and other statuses to ErroPainel;
 * consultar_painel parses its text as JSON. A 401 also deletes the stored token, so later calls
 * report no session without contacting the platform.
 */
#include "conta/painel.hpp"

#include "comum/identidade.hpp"
#include "comum/prazos.hpp"
#include "conta/sessao.hpp"

namespace quintara {

namespace {

const char* const METODO_CONSULTA = "GET";
const char* const SEM_CONEXAO = "Sem conexão com o painel. Os documentos continuam abrindo normalmente.";

}  // namespace

std::string exigir_sessao(const ErroPainel& erro) {
    return erro.mensagem.value_or("sem_sessao");
}

OpcoesHttp& aplicar_agente_usuario(OpcoesHttp& opcoes) {
    opcoes.agente_usuario = identidade().agente_usuario;
    return opcoes;
}

ClienteHttp criar_cliente_http() {
    OpcoesHttp opcoes{
        .tempo_total = prazos().pedido_painel, .agente_usuario = {}, .cabecalhos_padrao = {{"accept", "*/*"}}};
    return ClienteHttp(aplicar_agente_usuario(opcoes));
}

// Appends without checking for an existing authorization header, so it is called once per request.
PedidoHttp& adicionar_autorizacao(PedidoHttp& pedido, const std::string& token) {
    pedido.cabecalhos.emplace_back("authorization", "Bearer " + token);
    return pedido;
}

Json corpo_como_json(const RespostaRemota& resposta) {
    if (resposta.falha_do_corpo) return nullptr;
    // Read strictly: a body with ill-formed UTF-8 must not reach the JSON writer later.
    return ler_json_de_resposta(resposta.corpo).value_or(nullptr);
}

std::optional<std::string> mensagem_do_painel(const Json& valor) {
    if (!valor.is_object()) return std::nullopt;
    const auto membro = valor.find("mensagem");
    if (membro == valor.end() || !membro->is_string()) return std::nullopt;
    return membro->get<std::string>();
}

std::string url_do_painel(const std::string& servidor, const std::string& caminho) {
    return servidor + "/api/v1" + caminho;
}

std::optional<std::string> linha_de_pedido_do_painel(const std::string& servidor, const std::string& caminho) {
    return linha_de_pedido(METODO_CONSULTA, url_do_painel(servidor, caminho));
}

ResultadoPainel consultar_painel(const std::string& servidor, const std::string& caminho) {
    auto texto = consultar_painel_em_texto(servidor, caminho);
    // On failure valor stays nullopt; on success erro is default-built, which equals sem_sessao(),
    // so callers test valor first.
    if (auto* erro = std::get_if<ErroPainel>(&texto)) return {.valor = std::nullopt, .erro = std::move(*erro)};
    // A 2xx body that is not JSON yields a null value, not an error.
    return {.valor = ler_json_de_resposta(std::get<std::string>(texto)).value_or(nullptr), .erro = {}};
}

std::variant<std::string, ErroPainel> consultar_painel_em_texto(const std::string& servidor,
                                                                const std::string& caminho) {
    const std::optional<std::string> token = ler_token_sessao(servidor);
    // Nothing is sent without a token.
    if (!token) return ErroPainel::sem_sessao();
    // A refused session ends the call at the reply's head: its body is never read.
    PedidoHttp pedido{.metodo = METODO_CONSULTA,
                      .url = url_do_painel(servidor, caminho),
                      .cabecalhos = {},
                      .corpo = std::nullopt,
                      .dispensar_corpo = [](long status) { return status == 401; }};
    adicionar_autorizacao(pedido, *token);
    RespostaRemota resposta;
    try {
        resposta = criar_cliente_http().enviar(pedido);
    } catch (const std::exception&) {
        // Any exception from sending becomes the no-connection message.
        return ErroPainel{SEM_CONEXAO};
    }
    if (resposta.status == 401) {
        // The refused token is removed so the next call reports no session without a request.
        apagar_token_sessao(servidor);
        return ErroPainel::sem_sessao();
    }
    if (resposta.status < 200 || resposta.status > 299) {
        return ErroPainel{mensagem_do_painel(corpo_como_json(resposta)).value_or("O painel recusou o pedido.")};
    }
    // An incomplete 2xx body is handed over as empty text, never partially.
    if (resposta.falha_do_corpo) return std::string();
    return std::move(resposta.corpo);
}

}  // namespace quintara
