/*
 * Runs a child program with its standard input and output on pipes. The constructor waits for the
 * child's first output line, and destruction closes the child's input and reaps it. pedir_controle
 * is a small HTTP helper for the JSON control routes that such children serve.
 */
#include "filho_de_teste.hpp"

#include "comum/cliente_http.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quintara::teste {

FilhoDeTeste::FilhoDeTeste(const std::vector<std::string>& argumentos) {
    int para_filho[2];
    int do_filho[2];
    // O_CLOEXEC keeps these ends out of the child; the dup2 actions below give the child its own
    // copies as stdin and stdout, which do not carry the flag.
    if (pipe2(para_filho, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    if (pipe2(do_filho, O_CLOEXEC) != 0) {
        close(para_filho[0]);
        close(para_filho[1]);
        throw std::runtime_error("pipe");
    }
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_adddup2(&acoes, para_filho[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&acoes, do_filho[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (const std::string& argumento : argumentos) argv.push_back(const_cast<char*>(argumento.c_str()));
    argv.push_back(nullptr);
    // argv[0] is used as the path with no PATH search, so callers pass an absolute program path.
    const int erro = posix_spawn(&processo_, argv[0], &acoes, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acoes);
    // The parent drops the child's ends. Otherwise the child would never see end of input when
    // entrada_ closes, and the read below could not stop at EOF if the child exits early.
    close(para_filho[0]);
    close(do_filho[1]);
    entrada_ = para_filho[1];
    if (erro != 0) {
        close(do_filho[0]);
        close(entrada_);
        throw std::runtime_error("não consegui iniciar " + argumentos.at(0));
    }
    char c = 0;
    while (read(do_filho[0], &c, 1) == 1 && c != '\n') linha_ += c;
    close(do_filho[0]);
}

FilhoDeTeste::~FilhoDeTeste() {
    // Closing the child's input is its signal to finish; waitpid then blocks until it has.
    close(entrada_);
    int status = 0;
    waitpid(processo_, &status, 0);
}

Json pedir_controle(const std::string& url, const std::optional<Json>& corpo) {
    ClienteHttp cliente(OpcoesHttp{.tempo_total = std::chrono::seconds(30), .agente_usuario = {}, .cabecalhos_padrao = {}});
    PedidoHttp pedido{.metodo = corpo ? "POST" : "GET", .url = url, .cabecalhos = {}, .corpo = std::nullopt};
    if (corpo) {
        pedido.cabecalhos.emplace_back("content-type", "application/json");
        pedido.corpo = corpo->dump();
    }
    const RespostaRemota resposta = cliente.enviar(pedido);
    // Any status other than 200 throws, with the URL and the reply body in the message.
    if (resposta.status != 200) throw std::runtime_error("controle recusado: " + url + " " + resposta.corpo);
    return Json::parse(resposta.corpo);
}

}  // namespace quintara::teste
