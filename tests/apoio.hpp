#pragma once
// Shared test support: a private temporary folder and a settings folder of the test's own.

#include "cripto/chave_sessao.hpp"
#include "sistema/credenciais.hpp"
#include "sistema/dialogos.hpp"
#include "sistema/janelas.hpp"
#include "sistema/lixeira.hpp"
#include "sistema/navegador.hpp"
#include "sistema/notificacoes.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quintara::teste {

// A fresh folder under the system's temporary folder, removed with everything in it.
class PastaTemporaria {
public:
    PastaTemporaria();
    ~PastaTemporaria();
    PastaTemporaria(const PastaTemporaria&) = delete;
    PastaTemporaria& operator=(const PastaTemporaria&) = delete;
    const std::filesystem::path& caminho() const { return caminho_; }

private:
    std::filesystem::path caminho_;
};

// An in-memory credential store; `falhar` makes every call throw like an unreachable store.
class CredenciaisFalsas final : public Credenciais {
public:
    std::optional<std::string> ler(const std::string& servico, const std::string& usuario) override;
    void gravar(const std::string& servico, const std::string& usuario, const std::string& segredo) override;
    void apagar(const std::string& servico, const std::string& usuario) override;

    std::map<std::pair<std::string, std::string>, std::string> entradas;
    bool falhar = false;
};

// Answers folder dialogs and open-files dialogs from queues of their own (an empty answer, or
// an empty queue, is a cancel) and records every title, and the filters of open-files dialogs.
class DialogosFalsos final : public Dialogos {
public:
    std::optional<std::filesystem::path> escolher_pasta(std::string_view janela, const std::string& titulo) override;
    std::optional<std::vector<ArquivoEscolhido>> escolher_arquivos(std::string_view janela, const std::string& titulo,
                                                                   const FiltroDeArquivos& filtro) override;
    // Answers from `respostas` too; the filter is recorded in `filtros` and "" in `titulos`.
    std::optional<std::filesystem::path> abrir_arquivo(std::string_view janela,
                                                       const FiltroDeArquivos& filtro) override;
    // Answers from `respostas` too; the proposed name is recorded in `titulos`.
    std::optional<std::filesystem::path> salvar_arquivo(std::string_view janela, const std::string& nome) override;

    std::vector<std::optional<std::filesystem::path>> respostas;
    std::vector<std::optional<std::vector<ArquivoEscolhido>>> respostas_arquivos;
    std::vector<std::string> titulos;
    std::vector<FiltroDeArquivos> filtros;
};

// A trash that records what it was given and moves it nowhere, or refuses everything.
class LixeiraFalsa final : public Lixeira {
public:
    void mover(const std::filesystem::path& item) override;

    std::vector<std::filesystem::path> movidos;
    bool recusar = false;
    std::function<void(const std::filesystem::path&)> ao_mover;  // runs before an item goes
};

// The host's window facility in memory: open windows by label, in opening order, with what was
// asked of them. `recusar` makes the calls on those labels throw as the host does for a window
// that cannot be reached.
class JanelasFalsas final : public Janelas {
public:
    struct Aberta {
        DescricaoJanela descricao;
        bool minimizada = false;
        int focos = 0;
    };
    std::vector<std::string> rotulos() override;
    void abrir(const DescricaoJanela& descricao) override;
    void restaurar(std::string_view rotulo) override;
    void focar(std::string_view rotulo) override;
    void fechar(std::string_view rotulo) override;
    void descartar(std::string_view rotulo) override;
    void salvar(std::string_view rotulo) override;
    void cancelar_saidas(std::string_view rotulo) override;

    Aberta* achar(std::string_view rotulo);
    std::vector<Aberta> abertas;
    std::vector<std::string> pedidos_de_fechar;  // every label asked to close, refused ones too
    std::vector<std::string> descartadas;  // closed without their save (a slow one too)
    std::vector<std::string> saidas_canceladas;  // every label whose print and save dialogs were cancelled
    std::set<std::string, std::less<>> recusar;
    // Runs when a window is asked to close, before it goes: a document window's page saving.
    std::function<void(std::string_view)> ao_fechar;
    // Runs when an open window is asked to save what was typed in it: its page saving.
    std::function<void(std::string_view)> ao_salvar;
    std::set<std::string, std::less<>> lentas;  // asked to close, they stay open (a page still saving)
    std::function<void()> antes_de_abrir;  // runs first in abrir: another request racing this one
};

// Records every notification.
class NotificacoesFalsas final : public Notificacoes {
public:
    void mostrar(const std::string& titulo, const std::string& corpo) override;
    std::vector<std::pair<std::string, std::string>> mostradas;
};

// Records every address it was asked to open, then runs `ao_abrir` (a stand-in browser, or a
// throw for an opener that fails).
class NavegadorFalso final : public Navegador {
public:
    void abrir(const std::string& endereco) override;
    std::vector<std::string> abertos;
    std::function<void(const std::string&)> ao_abrir;
};

// Each test gets its own XDG_CONFIG_HOME and fake services, and an empty vault key store.
class ComAmbiente : public ::testing::Test {
protected:
    ComAmbiente();
    ~ComAmbiente() override;

    std::filesystem::path arquivo_config() const;

    PastaTemporaria raiz;
    CredenciaisFalsas credenciais_falsas;
    DialogosFalsos dialogos_falsos;
    LixeiraFalsa lixeira_falsa;
    JanelasFalsas janelas_falsas;
    NotificacoesFalsas notificacoes_falsas;
    NavegadorFalso navegador_falso;
};

// A key of 32 equal bytes.
Chave chave_de(std::uint8_t byte);

// The sentence of the failure `operacao` throws, or "(sem erro)".
std::string erro_de(auto&& operacao) {
    try {
        operacao();
    } catch (const std::exception& erro) {
        return erro.what();
    }
    return "(sem erro)";
}

// The standard output of a shell command; throws when the command fails.
std::string saida_de(const std::string& comando);

std::string ler_arquivo(const std::filesystem::path& caminho);
// `pedaco` written `vezes` times in a row: long names and texts for the limits.
std::string repetir(std::string_view pedaco, std::size_t vezes);
void escrever_arquivo(const std::filesystem::path& caminho, std::string_view bytes);

}  // namespace quintara::teste
