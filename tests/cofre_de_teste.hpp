#pragma once
// A vault of the test's own, chosen in the settings, with the commands called through the real
// router as the front end calls them.

#include "apoio.hpp"

#include "comum/json.hpp"
#include "comum/tempo.hpp"
#include "cripto/chave_sessao.hpp"
#include "sistema/gerenciador_de_arquivos.hpp"
#include "sistema/janelas.hpp"

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quintara::teste {

// A command's reply: its value, or its error sentence.
struct Resultado {
    std::optional<Json> valor;
    std::string erro;  // empty on success
    bool ok() const { return valor.has_value(); }
};

// Runs the command through the router from the window `janela` and waits for its reply.
Resultado chamar(const std::string& comando, const Json& argumentos, const std::string& janela = "main");

// The key every protected test vault uses.
Chave chave_de_teste();

// The output of the system's `date` program for `argumentos` (say "+%F", or "-d TEXT +%s.%N"),
// without the final line break: an oracle for dates that is not our own code.
std::string data_do_sistema(const std::string& argumentos);

// A window description with only its label, for the fake window host.
inline DescricaoJanela janela_rotulada(std::string rotulo) {
    DescricaoJanela descricao;
    descricao.rotulo = std::move(rotulo);
    return descricao;
}

// Sets the last-write time of a file, folder or link itself.
void definir_mtime(const std::filesystem::path& caminho, const timespec& momento);

// Records the items it was asked to show; `recusar` makes it fail as when no file manager answers.
class GerenciadorFalso final : public GerenciadorDeArquivos {
public:
    void mostrar(const std::filesystem::path& item) override;
    std::vector<std::filesystem::path> mostrados;
    bool recusar = false;
};

// Each test gets a vault with its skeleton, chosen in its own settings, and a fake file manager.
class ComCofre : public ComAmbiente {
protected:
    ComCofre();

    // Gives the vault a password file (its content does not matter to the commands) and, when
    // `aberto`, loads the test key.
    void proteger(bool aberto = true);

    std::filesystem::path cofre;
    GerenciadorFalso gerenciador_falso;
};

}  // namespace quintara::teste
