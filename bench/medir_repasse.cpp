// The panel relay against the HTTP client driven directly, in one run, against the fake platform:
// (a) small GETs through painel_http (access check, router, checks, base64 reply) beside the same
// requests made with a new ClienteHttp each, as the relay builds one; (b) a large binary download
// through painel_http beside the direct client, in MB/s. Not a test.
//
//   medir-repasse ORIGIN [N] [MB]     (bench/repasse.sh starts the fake platform and runs it)
// The settings file must name ORIGIN as `servidor` (the script sets XDG_CONFIG_HOME for that).

#include "sessao_da_bancada.hpp"
#include "comum/cliente_http.hpp"
#include "comum/tarefas.hpp"
#include "conta/painel.hpp"
#include "lib/aplicacao.hpp"
#include "lib/despacho.hpp"

#include <chrono>
#include <cstdio>
#include <future>
#include <iostream>
#include <string>

using namespace quintara;

namespace {

using bancada::TOKEN;

double segundos_desde(std::chrono::steady_clock::time_point inicio) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

// One painel_http from the panel window, waited for; the reply's body length in base64.
size_t repassar(const ListasDeAcesso& listas, const std::string& caminho) {
    std::promise<Resposta> promessa;
    auto futura = promessa.get_future();
    Json pedido = {{"metodo", "GET"}, {"caminho", caminho}, {"tipo", nullptr}, {"corpo", nullptr}};
    despachar_comando(
        listas,
        Requisicao{.comando = "painel_http",
                   .corpo = Json{{"pedido", std::move(pedido)}},
                   .cabecalhos = {},
                   .janela = "painel",
                   .responder = Respondedor([&promessa](Resposta r) { promessa.set_value(std::move(r)); })},
        true);
    const Resposta resposta = futura.get();
    const auto* valor = std::get_if<Json>(&resposta);
    if (!valor || (*valor)["status"] != 200) {
        std::cerr << "painel_http falhou: " << (valor ? valor->dump() : std::get<Falha>(resposta).frase) << "\n";
        std::exit(1);
    }
    return (*valor)["corpo"].get_ref<const std::string&>().size();
}

// A request the relay refuses after reading settings and token: its work without the network.
void recusar(const ListasDeAcesso& listas) {
    std::promise<Resposta> promessa;
    auto futura = promessa.get_future();
    despachar_comando(
        listas,
        Requisicao{.comando = "painel_http",
                   .corpo = Json{{"pedido", {{"metodo", "HEAD"}, {"caminho", "/api/v1/pequeno"}}}},
                   .cabecalhos = {},
                   .janela = "painel",
                   .responder = Respondedor([&promessa](Resposta r) { promessa.set_value(std::move(r)); })},
        true);
    futura.get();
}

// The same request with the HTTP client directly: a new client, the same headers.
size_t direto(const std::string& origem, const std::string& caminho) {
    OpcoesHttp opcoes{.tempo_total = std::chrono::seconds(30), .agente_usuario = {}, .cabecalhos_padrao = {}};
    ClienteHttp cliente(aplicar_agente_usuario(opcoes));
    PedidoHttp pedido{.metodo = "GET",
                      .url = origem + caminho,
                      .cabecalhos = {{"accept", "application/json"}, {"origin", origem}},
                      .corpo = std::nullopt};
    adicionar_autorizacao(pedido, TOKEN);
    const RespostaRemota resposta = cliente.enviar(pedido);
    if (resposta.status != 200 || resposta.falha_do_corpo) {
        std::cerr << "cliente direto falhou\n";
        std::exit(1);
    }
    return resposta.corpo.size();
}

// The direct request on a worker thread of the runtime, where every asynchronous command runs.
size_t direto_num_trabalhador(const std::string& origem, const std::string& caminho) {
    std::promise<size_t> tamanho;
    tarefas::iniciar([&] { tamanho.set_value(direto(origem, caminho)); });
    return tamanho.get_future().get();
}

template <typename F>
double medir(int n, F&& f) {
    const auto inicio = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) f();
    return segundos_desde(inicio);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "uso: medir-repasse ORIGEM [N] [MB]\n";
        return 2;
    }
    iniciar_http();
    bancada::instalar_sessao_da_bancada();
    const ContextoAplicacao contexto = montar_contexto();
    const std::string origem = argv[1];
    const int n = argc > 2 ? std::stoi(argv[2]) : 1000;
    const int mb = argc > 3 ? std::stoi(argv[3]) : 20;
    const std::string pequeno = "/api/v1/pequeno?de=2025-03-10&ate=2025-03-16";
    const std::string grande = "/api/v1/grande";

    medir(50, [&] { repassar(contexto.acesso, pequeno); });  // warm-up
    medir(50, [&] { direto(origem, pequeno); });
    // Interleaved, so that the load of a shared machine falls on both alike.
    double t_direto = 0;
    double t_trabalhador = 0;
    double t_repasse = 0;
    for (int i = 0; i < n; ++i) {
        t_repasse += medir(1, [&] { repassar(contexto.acesso, pequeno); });
        t_direto += medir(1, [&] { direto(origem, pequeno); });
        t_trabalhador += medir(1, [&] { direto_num_trabalhador(origem, pequeno); });
    }
    // The relay's own share: a request refused after the access check, router, settings and
    // token, so nothing goes out.
    const double t_recusa = medir(n, [&] { recusar(contexto.acesso); });
    std::printf("(a) %d small GET %s\n", n, pequeno.c_str());
    std::printf("  HTTP client directly   %8.1f µs/request\n", t_direto / n * 1e6);
    std::printf("  ... on a worker thread %8.1f µs/request\n", t_trabalhador / n * 1e6);
    std::printf("  painel_http            %8.1f µs/request\n", t_repasse / n * 1e6);
    std::printf("  ratio: %.2fx to the client directly (goal <= 1.3x), %.2fx to it on a worker thread\n",
                t_repasse / t_direto, t_repasse / t_trabalhador);
    std::printf("  painel_http refused before sending (the relay's own share) %.1f µs/request\n", t_recusa / n * 1e6);

    const double megas = mb * 1024.0 * 1024.0 / 1e6;
    direto(origem, grande);  // warm-up
    const double d_direto = medir(3, [&] { direto(origem, grande); }) / 3;
    const double d_trabalhador = medir(3, [&] { direto_num_trabalhador(origem, grande); }) / 3;
    const double d_repasse = medir(3, [&] { repassar(contexto.acesso, grande); }) / 3;
    std::printf("(b) %d MiB binary GET %s, mean of 3\n", mb, grande.c_str());
    std::printf("  HTTP client directly   %8.1f MB/s\n", megas / d_direto);
    std::printf("  ... on a worker thread %8.1f MB/s\n", megas / d_trabalhador);
    std::printf("  painel_http            %8.1f MB/s (reply in base64 inside the JSON value)\n", megas / d_repasse);
    std::printf("  ratio of times: %.2fx to the client directly, %.2fx to it on a worker thread\n",
                d_repasse / d_direto, d_repasse / d_trabalhador);
    return 0;
}
