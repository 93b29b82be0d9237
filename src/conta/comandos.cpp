/*
 * Runs the account commands against the platform address taken from the settings. entrar generates
 * a verifier, its challenge and a state, starts a loopback server, opens the browser at the
 * platform's connect page with the port, state and challenge, and blocks until the browser returns
 * a code. It then exchanges the code and verifier for a token, stores it and answers with the
 * user. eu only fetches the user; sair asks the platform to end the session and deletes the stored
 * token whatever the reply.
 */
#include "conta/comandos.hpp"

#include "cofre/config.hpp"
#include "comum/erro.hpp"
#include "comum/tarefas.hpp"
#include "comum/url.hpp"
#include "conta/painel.hpp"
#include "conta/pkce.hpp"
#include "conta/retorno.hpp"
#include "conta/servidor.hpp"
#include "conta/sessao.hpp"
#include "conta/usuario.hpp"
#include "sistema/navegador.hpp"
#include "sistema/servicos.hpp"

namespace quintara {

namespace {

Resposta usuario_ou_falha(const std::string& servidor) {
    auto usuario = buscar_usuario_painel(servidor);
    // The no-session case becomes the failure text "sem_sessao"; any other failure carries its
    // message.
    if (const auto* erro = std::get_if<ErroPainel>(&usuario)) return Falha{exigir_sessao(*erro)};
    return serializar_usuario(std::get<Usuario>(usuario));
}

// Trades the code for a session token. Throws Erro with the command's sentence.
std::string trocar_codigo(const std::string& servidor, const std::string& codigo, const std::string& verificador) {
    Json corpo = Json::object();
    corpo["codigo"] = codigo;
    corpo["verificador"] = verificador;
    const PedidoHttp pedido{.metodo = "POST",
                            .url = url_do_painel(servidor, "/app/trocar"),
                            .cabecalhos = {{"content-type", "application/json"}},
                            .corpo = corpo.dump()};
    RespostaRemota resposta;
    try {
        resposta = criar_cliente_http().enviar(pedido);
    } catch (const std::exception&) {
        throw Erro("Sem conexão com o painel.");
    }
    // A refused exchange shows the platform's "mensagem" when the body came whole as JSON with
    // one, else the generic sentence.
    if (resposta.status < 200 || resposta.status > 299) {
        throw Erro(mensagem_do_painel(corpo_como_json(resposta)).value_or("O painel recusou o login."));
    }
    if (resposta.falha_do_corpo)
        throw Erro("A resposta do painel ao login veio incompleta: " + *resposta.falha_do_corpo);
    const auto troca = ler_json_de_resposta(resposta.corpo);
    // The token must be a string member of a JSON object; anything else fails the sign-in.
    if (!troca || !troca->is_object() || !troca->contains("token") || !(*troca)["token"].is_string()) {
        throw Erro("A resposta do painel ao login não traz a sessão.");
    }
    return (*troca)["token"].get<std::string>();
}

}  // namespace

Resposta entrar(const Argumentos&) {
    const std::string servidor = resolver_servidor(ler_config());
    // 32 random bytes give a 43-character verifier; the 24-byte state gives 32 characters.
    const std::string verificador = gerar_aleatorio_base64(32);
    const std::string desafio = desafio_do_verificador(verificador);
    const std::string estado = gerar_aleatorio_base64(24);

    // The listener is bound before the browser opens, so the port written into the address is
    // already accepting.
    auto retorno = std::make_unique<ServidorRetorno>();
    // Checked before the browser opens; throwing here destroys the listener with the unique_ptr.
    if (!analisar_url(servidor + "/app/conectar")) {
        throw Erro("O endereço do painel não é válido: " + servidor);
    }
    // URL-safe base64 uses only letters, digits, "-" and "_", which the form encoder leaves as
    // they are, so state and challenge arrive unchanged.
    const std::string endereco = servidor + "/app/conectar?porta=" + std::to_string(retorno->porta()) +
                                 "&estado=" + codificar_para_url(estado) + "&desafio=" + codificar_para_url(desafio);
    navegador().abrir(endereco);

    std::string codigo;
    try {
        // Ownership of the server moves into the task, which destroys it after answering the
        // browser.
        codigo = tarefas::bloqueante([retorno = std::move(retorno), estado]() mutable {
            return aguardar_retorno_navegador(std::move(retorno), estado);
        });
    } catch (const Erro&) {
        throw;
    } catch (const std::exception& falha) {
        throw Erro(std::string("A espera pelo navegador falhou: ") + falha.what());
    }

    // Reached only after the returned state matched this attempt's state.
    const std::string token = trocar_codigo(servidor, codigo, verificador);
    CredencialSessao credencial = abrir_credencial_sessao(servidor);
    try {
        credencial.gravar(token);
    } catch (const std::exception& falha) {
        throw Erro(std::string("Não consegui guardar a sessão no sistema: ") + falha.what());
    }
    return usuario_ou_falha(servidor);
}

Resposta eu(const Argumentos&) {
    return usuario_ou_falha(resolver_servidor(ler_config()));
}

Resposta sair(const Argumentos&) {
    const std::string servidor = resolver_servidor(ler_config());
    // Without a stored token no request is sent; the deletion below still runs.
    if (const auto token = ler_token_sessao(servidor)) {
        // The platform's answer changes nothing here: the token goes either way, and the reply's
        // body is not waited for.
        PedidoHttp pedido{.metodo = "POST",
                          .url = url_do_painel(servidor, "/app/sair"),
                          .cabecalhos = {},
                          .corpo = std::nullopt,
                          .dispensar_corpo = [](long) { return true; }};
        adicionar_autorizacao(pedido, *token);
        try {
            criar_cliente_http().enviar(pedido);
        } catch (const std::exception&) {
        }
    }
    apagar_token_sessao(servidor);
    return Json(nullptr);
}

}  // namespace quintara
