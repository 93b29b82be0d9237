#include "pagina/janelas_de_documento.hpp"

#include "cofre/caminhos.hpp"
#include "comum/utf8.hpp"
#include "sistema/janelas_da_aplicacao.hpp"
#include "sistema/servicos.hpp"

#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace quintara {

namespace {

// Without the window's closing save: the document is no longer at the path the window names.
void pedir_para_fechar(Janelas& janelas, const std::string& rotulo) {
    try {
        if (const auto janela = achar_janela(janelas, rotulo)) janela->descartar();
    } catch (const std::exception&) {
        // Gone meanwhile, or refusing: nothing of the command depends on it.
    }
}

// The labels of the windows of the files below `pasta`, each named by `relativo` and its path
// below `pasta`, that are among `abertas`.
void achar_abertas(const std::filesystem::path& pasta, const std::string& relativo, LimitesDaCaminhada& limites,
                   const std::set<std::string>& abertas, std::vector<std::string>& achadas) {
    if (!limites.entrar(pasta)) return;
    std::error_code erro;
    std::filesystem::directory_iterator entradas(pasta, erro), fim;
    for (; !erro && entradas != fim; entradas.increment(erro)) {
        const std::filesystem::path& caminho = entradas->path();
        const std::string nome = texto_do_caminho(caminho.filename());
        if (nome.starts_with('.')) continue;  // no window can name these
        struct stat atributos {};  // links followed
        if (::stat(caminho.c_str(), &atributos) != 0) continue;
        if (S_ISDIR(atributos.st_mode)) {
            achar_abertas(caminho, relativo + "/" + nome, limites, abertas, achadas);
        } else if (const std::string rotulo = rotulo_janela_documento(relativo + "/" + nome); abertas.contains(rotulo)) {
            achadas.push_back(rotulo);
        }
    }
}

// The labels of the open windows of the files below `pasta`, each named by `relativo` and its
// path below `pasta`. None when the host cannot list its windows.
std::vector<std::string> abertas_abaixo_de(Janelas& janelas, const std::filesystem::path& pasta,
                                           std::string_view relativo) {
    std::set<std::string> abertas;
    try {
        for (std::string& rotulo : janelas.rotulos()) {
            if (rotulo.starts_with(PREFIXO_DOCUMENTO)) abertas.insert(std::move(rotulo));
        }
    } catch (const std::exception&) {
        return {};
    }
    std::vector<std::string> achadas;
    if (abertas.empty()) return achadas;  // the common case: no walk at all
    LimitesDaCaminhada limites;
    achar_abertas(pasta, std::string(relativo), limites, abertas, achadas);
    return achadas;
}

}  // namespace

void salvar_janela_do_documento(std::string_view caminho) {
    Janelas* janelas = servicos().janelas;
    if (!janelas) return;
    try {
        if (const auto janela = achar_janela(*janelas, rotulo_janela_documento(caminho))) janela->salvar();
    } catch (const std::exception&) {
        // Gone meanwhile: nothing of it is left to save.
    }
}

void fechar_janela_do_documento(std::string_view caminho) {
    Janelas* janelas = servicos().janelas;
    if (!janelas) return;  // no window host (a test driver): no window can be open
    pedir_para_fechar(*janelas, rotulo_janela_documento(caminho));
}

void fechar_janelas_da_pasta_e_esperar(const std::filesystem::path& pasta, std::string_view relativo) {
    Janelas* janelas = servicos().janelas;
    if (!janelas) return;
    // One that refuses is closed without its save after the move.
    const std::vector<std::string> pedidas = pedir_que_fechem(*janelas, abertas_abaixo_de(*janelas, pasta, relativo));
    try {
        esperar_fecharem(*janelas, pedidas, PRAZO_PARA_FECHAR);
    } catch (const std::exception&) {
    }
}

void fechar_janelas_da_pasta_movida(const std::filesystem::path& pasta_nova, std::string_view relativo_antigo) {
    Janelas* janelas = servicos().janelas;
    if (!janelas) return;
    for (const std::string& rotulo : abertas_abaixo_de(*janelas, pasta_nova, relativo_antigo)) {
        pedir_para_fechar(*janelas, rotulo);
    }
}

}  // namespace quintara
