/*
 * Implements the test helpers. chamar hands a request to the real router with a responder that
 * fulfils a promise, then blocks on its future and turns the reply into a Resultado. ComCofre
 * gives each test a vault skeleton inside its temporary folder, swaps a fake file manager into the
 * installed services and points the settings at the vault. proteger then adds a placeholder
 * password file and can load the fixed test key. The date and mtime helpers go straight to the
 * system.
 */
#include "cofre_de_teste.hpp"

#include "cofre/config.hpp"
#include "comum/erro.hpp"
#include "lib/roteador.hpp"
#include "sistema/servicos.hpp"

#include <array>
#include <cstdio>
#include <fcntl.h>
#include <future>
#include <stdexcept>
#include <sys/stat.h>

namespace quintara::teste {

Resultado chamar(const std::string& comando, const Json& argumentos, const std::string& janela) {
    // The responder lambda holds its own share of the promise, so the promise stays alive for as
    // long as the router keeps the responder.
    auto promessa = std::make_shared<std::promise<Resposta>>();
    auto futuro = promessa->get_future();
    const bool tomado = rotear_comando({.comando = comando,
                                        .corpo = argumentos,
                                        .cabecalhos = {},
                                        .janela = janela,
                                        .responder = Respondedor([promessa](Resposta r) { promessa->set_value(std::move(r)); })});
    // When the router does not take the command, the future is never waited on; a marker sentence
    // comes back with no value, so ok() is false.
    if (!tomado) return {std::nullopt, "<comando desconhecido>"};
    const Resposta resposta = futuro.get();
    // A Json reply gives the value with an empty error, a Falha gives its sentence, and any other
    // alternative (a byte reply) gives "<bytes>" with no value.
    if (const auto* valor = std::get_if<Json>(&resposta)) return {*valor, ""};
    if (const auto* falha = std::get_if<Falha>(&resposta)) return {std::nullopt, falha->frase};
    return {std::nullopt, "<bytes>"};
}

Chave chave_de_teste() {
    std::array<std::uint8_t, TAMANHO_CHAVE> bytes;
    // Byte i is 0x40 + i (byte 0 is 0x40, byte 5 is 0x45), so the key is the same in every test
    // and every run.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(0x40 + i);
    return Chave(bytes);
}

std::string data_do_sistema(const std::string& argumentos) {
    // LC_ALL=C keeps date's output in the C locale whatever the environment says; `argumentos`
    // reach the shell as written, unquoted.
    const std::string comando = "LC_ALL=C date " + argumentos;
    FILE* saida = ::popen(comando.c_str(), "r");
    if (!saida) throw std::runtime_error("popen falhou");
    std::string texto;
    char bloco[256];
    while (const std::size_t n = std::fread(bloco, 1, sizeof bloco, saida)) texto.append(bloco, n);
    // A nonzero exit status from the shell or date throws with the whole command line.
    if (::pclose(saida) != 0) throw std::runtime_error("date falhou: " + comando);
    while (!texto.empty() && texto.back() == '\n') texto.pop_back();
    return texto;
}

void definir_mtime(const std::filesystem::path& caminho, const timespec& momento) {
    const timespec tempos[2] = {momento, momento};
    // Access and modification times both become `momento`; AT_SYMLINK_NOFOLLOW sets a link's own
    // times instead of its target's.
    if (::utimensat(AT_FDCWD, caminho.c_str(), tempos, AT_SYMLINK_NOFOLLOW) != 0) {
        throw std::runtime_error("utimensat falhou: " + caminho.string());
    }
}

void GerenciadorFalso::mostrar(const std::filesystem::path& item) {
    // The throw comes before the push, so `mostrados` lists only the items shown while not
    // refusing.
    if (recusar) throw Erro("Nenhum gerenciador de arquivos respondeu.");
    mostrados.push_back(item);
}

ComCofre::ComCofre() : cofre(raiz.caminho() / "Cofre") {
    // Takes a copy of the current services and replaces only the file manager, so every other
    // service stays as installed.
    Servicos comum = servicos();
    comum.gerenciador_de_arquivos = &gerenciador_falso;
    instalar_servicos(comum);
    for (const char* pasta : {"Pacientes", "Encerrados", "Modelos/Meus modelos"}) {
        std::filesystem::create_directories(cofre / pasta);
    }
    // The settings change points the app at this test's vault, and only after the skeleton folders
    // exist.
    alterar_config([this](Config& config) { config.pasta_cofre = cofre.string(); });
}

void ComCofre::proteger(bool aberto) {
    escrever_arquivo(cofre / ".cofre-trancado.json", "{}");
    if (aberto) definir_chave_sessao(chave_de_teste());
}

}  // namespace quintara::teste
