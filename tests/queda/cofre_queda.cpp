// cofre-queda: a process for the crash test to kill. It runs the password work and saves on
// the vault at PASTA at once, at random, until it is killed:
//
//   cofre-queda PASTA SEMENTE
//
// One thread protects (with cheap Argon2id parameters, which the password file records), opens,
// locks and removes the password in a random order; another keeps saving the documents
// "doc-N.md" found anywhere in the patient areas, through gravar_arquivo_cofre, with the texts
// "doc-N.md <seed>-<count>". Each save is reported on standard output before it starts
// ("tentando doc-N.md <count>") and once it is on disk ("salvo doc-N.md <count>"), each line
// written whole with one write(2), so that a kill never leaves half a line; so is each finished
// step of the other thread ("feito proteger", "feito abrir", …). The password comes on
// standard input. Built for the tests only.

#include "cofre/arquivos.hpp"
#include "cofre/caminhos.hpp"
#include "cofre/protecao.hpp"
#include "cofre/senha_do_cofre.hpp"
#include "cofre/vez_da_senha.hpp"
#include "comum/erro.hpp"

#include <unistd.h>
#include <chrono>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <thread>

using namespace quintara;

namespace {

constexpr Kdf KDF_BARATO{64, 1, 1};

void relatar(const std::string& linha) {
    const std::string inteira = linha + "\n";
    if (::write(STDOUT_FILENO, inteira.data(), inteira.size()) < 0) std::_Exit(3);
}

// Where each document is now: folders change names as the vault is protected and unprotected.
std::map<std::string, std::filesystem::path> documentos(const std::filesystem::path& pasta) {
    std::map<std::string, std::filesystem::path> achados;
    for (const std::filesystem::path& caminho : listar_arquivos_cofre(pasta)) {
        const std::string nome = caminho.filename().string();
        if (nome.starts_with("doc-") && obter_caminho_relativo(pasta, caminho).rfind(".historico", 0) != 0) {
            achados[nome] = caminho;
        }
    }
    return achados;
}

// A failed save is retried a little later rather than in a tight loop that would fill the
// report while the vault is locked.
void pausa() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

[[noreturn]] void salvar_sem_parar(const std::filesystem::path& pasta, unsigned semente) {
    std::mt19937 sorteio(semente);
    for (unsigned long contagem = 1;; ++contagem) {
        const auto achados = documentos(pasta);
        if (achados.empty()) {
            pausa();
            continue;
        }
        auto escolhido = achados.begin();
        std::advance(escolhido, static_cast<long>(sorteio() % achados.size()));
        // The seed keeps texts of different runs apart.
        const std::string texto = escolhido->first + " " + std::to_string(semente) + "-" + std::to_string(contagem);
        relatar("tentando " + texto);
        try {
            gravar_arquivo_cofre(pasta, escolhido->second, texto);
            relatar("salvo " + texto);
        } catch (const Erro&) {
            pausa();  // locked, or the folder took another name meanwhile
        }
    }
}

[[noreturn]] void converter_sem_parar(const std::filesystem::path& pasta, const std::string& senha, unsigned semente) {
    std::mt19937 sorteio(semente);
    for (;;) {
        try {
            if (!cofre_tem_senha(pasta)) {
                proteger_cofre(pasta, senha, KDF_BARATO);
                relatar("feito proteger");
                continue;
            }
            switch (sorteio() % 4) {
                case 0:
                case 1:
                    abrir_cofre_com_senha(pasta, senha);
                    relatar("feito abrir");
                    break;
                case 2:
                    remover_senha_do_cofre(pasta, senha);
                    relatar("feito remover");
                    break;
                default:
                    trancar_cofre();
                    relatar("feito trancar");
                    break;
            }
        } catch (const Erro& erro) {
            relatar(std::string("erro ") + erro.what());
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "uso: cofre-queda PASTA SEMENTE (a senha na entrada)\n";
        return 2;
    }
    const std::filesystem::path pasta = argv[1];
    const auto semente = static_cast<unsigned>(std::stoul(argv[2]));
    std::string senha;
    std::getline(std::cin, senha);
    std::thread salvador([&] { salvar_sem_parar(pasta, semente + 1); });
    converter_sem_parar(pasta, senha, semente);
}
