/*
 * Commands that read the platform's patient and professional lists, and read or save one patient's
 * record. Each resolves the server address from the settings and queries the panel through
 * consultar_painel. Saving instead builds its own PATCH request with the stored token. Failures
 * become a Falha, either through exigir_sessao or as a fixed sentence. Ids go into paths only
 * after validar_codigo accepts them.
 */
#include "painel/comandos_cadastro.hpp"

#include "cofre/config.hpp"
#include "conta/codigo.hpp"
#include "conta/painel.hpp"
#include "conta/servidor.hpp"
#include "conta/sessao.hpp"
#include "conta/usuario.hpp"
#include "painel/cadastro.hpp"
#include "painel/profissional.hpp"

namespace quintara {

namespace {

const char* const CODIGO_INVALIDO = "Código inválido.";

// The platform's JSON passed on unmodelled: written again with its keys in ascending order.
Resposta valor_ou_falha(ResultadoPainel resultado) {
    if (!resultado.valor) return Falha{exigir_sessao(resultado.erro)};
    return ordenar_chaves(*resultado.valor);
}

}  // namespace

Resposta pacientes_painel(const Argumentos&) {
    const Config config = ler_config();
    const std::string servidor = resolver_servidor(config);
    auto usuario = buscar_usuario_painel(servidor);
    // The user is fetched first because the chosen professional depends on the user's role; a
    // failure here stops before any list is asked for.
    if (const auto* erro = std::get_if<ErroPainel>(&usuario)) return Falha{exigir_sessao(*erro)};

    std::string caminho = "/pacientes";
    // When neither the user nor the settings give a professional, the unfiltered "/pacientes" is
    // asked for.
    if (const auto profissional = escolher_profissional_painel(std::get<Usuario>(usuario), config)) {
        if (!validar_codigo(*profissional)) return Falha{CODIGO_INVALIDO};
        caminho += "?profissional=" + *profissional;  // a valid id needs no encoding
    }
    ResultadoPainel resultado = consultar_painel(servidor, caminho);
    if (!resultado.valor) return Falha{exigir_sessao(resultado.erro)};
    return ler_pacientes_painel(*resultado.valor);
}

Resposta profissionais_painel(const Argumentos&) {
    ResultadoPainel resultado = consultar_painel(resolver_servidor(ler_config()), "/profissionais");
    if (!resultado.valor) return Falha{exigir_sessao(resultado.erro)};
    return ler_profissionais_painel(*resultado.valor);
}

Resposta ficha_paciente(const Argumentos& argumentos) {
    const std::string id = argumentos.texto("id");
    // The id is checked before it becomes a path segment, so a rejected id makes no request at
    // all.
    if (!validar_codigo(id)) return Falha{CODIGO_INVALIDO};
    return valor_ou_falha(consultar_painel(resolver_servidor(ler_config()), "/pacientes/" + id));
}

Resposta salvar_ficha_paciente(const Argumentos& argumentos) {
    const std::string id = argumentos.texto("id");
    if (!validar_codigo(id)) return Falha{CODIGO_INVALIDO};
    const std::string servidor = resolver_servidor(ler_config());
    const std::optional<std::string> token = ler_token_sessao(servidor);
    if (!token) return Falha{exigir_sessao(ErroPainel::sem_sessao())};

    PedidoHttp pedido{.metodo = "PATCH",
                      .url = url_do_painel(servidor, "/pacientes/" + id),
                      .cabecalhos = {},
                      .corpo = ordenar_chaves(argumentos.valor_json("dados")).dump()};
    adicionar_autorizacao(pedido, *token);
    pedido.cabecalhos.emplace_back("content-type", "application/json");
    // A refused session ends the call at the reply's head: its body is never read.
    pedido.dispensar_corpo = [](long status) { return status == 401; };
    RespostaRemota resposta;
    try {
        resposta = criar_cliente_http().enviar(pedido);
    } catch (const std::exception&) {
        return Falha{"Sem conexão com o painel."};
    }
    // A 401 deletes the stored token, so later commands find no session for this address.
    if (resposta.status == 401) {
        apagar_token_sessao(servidor);
        return Falha{exigir_sessao(ErroPainel::sem_sessao())};
    }
    Json valor = corpo_como_json(resposta);
    // Any 2xx body comes back with sorted keys; other statuses use the platform's message when
    // mensagem_do_painel finds one, else a generic refusal.
    if (resposta.status >= 200 && resposta.status <= 299) return ordenar_chaves(valor);
    return Falha{mensagem_do_painel(valor).value_or("O painel recusou o pedido.")};
}

}  // namespace quintara
