// medir-busca: times the search command against ripgrep on the same vault, in one run
// (bench/busca.sh builds it, makes the vaults and runs it).
//
//   medir-busca proteger PASTA
//       stdin: a password. Protects the vault copy in PASTA in place (password file, neutral
//       patient folders, every file sealed), for the protected half of the measurement.
//   medir-busca medir PLANO PROTEGIDO [--vezes N] [CONSULTA...]
//       stdin: the protected copy's password. For each query (a default set when none is
//       given): `buscar` through the router, in this process, on the plain and on the protected
//       copy, and `rg -i -F` with the query's words over the plain copy; warm cache (each is run
//       twice first), the median of N runs (9 by default). Prints the times, the ratios and the
//       process's peak memory while it searched (the peak is reset before each query, after the
//       password's derivation, whose own memory is not the search's).

#include "../tests/protecao_de_teste.hpp"

#include "cripto/senha.hpp"
#include "cofre/config.hpp"
#include "lib/roteador.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iostream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace quintara;

namespace {

using Relogio = std::chrono::steady_clock;

double milissegundos(Relogio::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double mediana(std::vector<double> tempos) {
    std::sort(tempos.begin(), tempos.end());
    return tempos[tempos.size() / 2];
}

// One `buscar` through the router, as a window sends it; the number of hits, or -1 on failure.
long buscar_pelo_roteador(const std::string& termo) {
    auto promessa = std::make_shared<std::promise<Resposta>>();
    auto futuro = promessa->get_future();
    rotear_comando({.comando = "buscar",
                    .corpo = Json{{"termo", termo}},
                    .cabecalhos = {},
                    .janela = "main",
                    .responder = Respondedor([promessa](Resposta r) { promessa->set_value(std::move(r)); })});
    const Resposta resposta = futuro.get();
    if (const auto* lista = std::get_if<Json>(&resposta)) return static_cast<long>(lista->size());
    std::cerr << "buscar falhou: " << std::get<Falha>(resposta).frase << "\n";
    return -1;
}

// One ripgrep run over `pasta`, its output read to the end as a terminal would; lines printed.
long rodar_rg(const std::vector<std::string>& palavras, const std::string& pasta) {
    std::vector<std::string> args = {"rg", "-i", "-F"};
    for (const std::string& palavra : palavras) {
        args.push_back("-e");
        args.push_back(palavra);
    }
    args.push_back(pasta);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int tubo[2];
    if (::pipe(tubo) != 0) return -1;
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_adddup2(&acoes, tubo[1], 1);
    posix_spawn_file_actions_addclose(&acoes, tubo[0]);
    pid_t pid = 0;
    const int erro = posix_spawnp(&pid, "rg", &acoes, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acoes);
    ::close(tubo[1]);
    long linhas = 0;
    char bloco[1 << 16];
    for (ssize_t n; (n = ::read(tubo[0], bloco, sizeof bloco)) > 0;) linhas += std::count(bloco, bloco + n, '\n');
    ::close(tubo[0]);
    if (erro != 0) return -1;
    int estado = 0;
    ::waitpid(pid, &estado, 0);
    return linhas;
}

template <class F>
double cronometrar(int vezes, F&& fazer) {
    fazer();
    fazer();
    std::vector<double> tempos;
    for (int i = 0; i < vezes; ++i) {
        const auto inicio = Relogio::now();
        fazer();
        tempos.push_back(milissegundos(Relogio::now() - inicio));
    }
    return mediana(tempos);
}

// The resident peak of this process starts again from its present size.
void zerar_pico() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The resident peak (VmHWM) of this process, in MB.
double pico_mb() {
    std::ifstream status("/proc/self/status");
    for (std::string linha; std::getline(status, linha);) {
        if (linha.starts_with("VmHWM:")) return std::atof(linha.c_str() + 6) / 1024;
    }
    return 0;
}

void usar_cofre(const std::string& pasta) {
    salvar_config({.pasta_cofre = pasta, .servidor = {}, .profissional = {}, .avisos = {}});
}

int medir(const std::string& plano, const std::string& protegido, int vezes, std::vector<std::string> consultas) {
    std::string senha;
    std::getline(std::cin, senha);
    char modelo[] = "/tmp/medir-busca-XXXXXX";
    if (!::mkdtemp(modelo)) return 1;
    ::setenv("XDG_CONFIG_HOME", modelo, 1);
    if (consultas.empty()) {
        consultas = {"ansiedade",         "diafragmatica",  "Souza",          "infância",       "xyzzy",
                     "paciente",          "ansiedade sono", "memoria infancia", "panico crise", "Ana relatório"};
    }
    struct Linha {
        std::string consulta;
        long achados_plano, achados_protegido, linhas_rg;
        double plano, protegido, rg, pico;
    };
    const Chave chave = conferir_senha(protegido, senha);
    std::vector<Linha> linhas;
    double maior_pico = 0;
    for (const std::string& consulta : consultas) {
        Linha linha{consulta, 0, 0, 0, 0, 0, 0, 0};
        limpar_chave_sessao();
        usar_cofre(plano);
        zerar_pico();
        linha.plano = cronometrar(vezes, [&] { linha.achados_plano = buscar_pelo_roteador(consulta); });
        definir_chave_sessao(chave);
        usar_cofre(protegido);
        linha.protegido = cronometrar(vezes, [&] { linha.achados_protegido = buscar_pelo_roteador(consulta); });
        linha.pico = pico_mb();
        maior_pico = std::max(maior_pico, linha.pico);
        limpar_chave_sessao();
        // ripgrep gets the words as typed, one pattern each.
        std::vector<std::string> palavras;
        for (std::size_t inicio = 0; inicio < consulta.size();) {
            const std::size_t fim = std::min(consulta.find(' ', inicio), consulta.size());
            if (fim > inicio) palavras.push_back(consulta.substr(inicio, fim - inicio));
            inicio = fim + 1;
        }
        linha.rg = cronometrar(vezes, [&] { linha.linhas_rg = rodar_rg(palavras, plano); });
        linhas.push_back(linha);
        std::fprintf(stderr, ".");
    }
    std::fprintf(stderr, "\n");
    std::printf("%-18s %7s %7s %9s %11s %11s %9s %12s %12s %8s\n", "consulta", "achados", "(prot.)", "rg linhas",
                "busca ms", "protegido", "rg ms", "busca/rg", "protegido/rg", "pico MB");
    double soma_plano = 0, soma_protegido = 0, soma_rg = 0;
    for (const Linha& l : linhas) {
        std::printf("%-18s %7ld %7ld %9ld %11.2f %11.2f %9.2f %11.2fx %11.2fx %8.1f\n", l.consulta.c_str(),
                    l.achados_plano, l.achados_protegido, l.linhas_rg, l.plano, l.protegido, l.rg, l.plano / l.rg,
                    l.protegido / l.rg, l.pico);
        soma_plano += l.plano;
        soma_protegido += l.protegido;
        soma_rg += l.rg;
    }
    std::printf("%-18s %7s %7s %9s %11.2f %11.2f %9.2f %11.2fx %11.2fx %8.1f\n", "total", "", "", "", soma_plano,
                soma_protegido, soma_rg, soma_plano / soma_rg, soma_protegido / soma_rg, maior_pico);
    std::printf("meta: busca/rg e protegido/rg <= 0.50x em cada consulta; pico <= 100 MB com 200.000 documentos\n");
    std::filesystem::remove_all(modelo);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 2 && args[0] == "proteger") {
            std::string senha;
            std::getline(std::cin, senha);
            teste::proteger_para_teste(args[1], senha);
            limpar_chave_sessao();
            return 0;
        }
        if (args.size() >= 3 && args[0] == "medir") {
            int vezes = 9;
            std::vector<std::string> consultas;
            for (std::size_t i = 3; i < args.size(); ++i) {
                if (args[i] == "--vezes" && i + 1 < args.size()) {
                    vezes = std::max(1, std::atoi(args[++i].c_str()));
                } else {
                    consultas.push_back(args[i]);
                }
            }
            return medir(args[1], args[2], vezes, consultas);
        }
    } catch (const std::exception& falha) {
        std::cerr << falha.what() << "\n";
        return 1;
    }
    std::cerr << "uso: medir-busca proteger PASTA | medir-busca medir PLANO PROTEGIDO [--vezes N] [CONSULTA...]\n";
    return 2;
}
