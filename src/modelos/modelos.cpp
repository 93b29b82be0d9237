#include "modelos/modelos.hpp"

#include "cofre/config.hpp"
#include "cofre/nome_arquivo.hpp"
#include "comum/arquivo.hpp"
#include "conta/painel.hpp"
#include "conta/servidor.hpp"
#include "modelos/lista.hpp"

#include <mutex>
#include <string>
#include <system_error>

namespace quintara {

namespace {

// The writers of the package folder take turns: the cache file and the template files then
// always come from the same package.
std::mutex vez_do_pacote;

}  // namespace

Resposta modelos(const Argumentos&) {
    const std::filesystem::path cofre = exigir_pasta_cofre();
    // Without a stored session nothing is sent; every failure of the fetch keeps what is stored.
    // The package is read from the reply's text: a JSON value would hide a key written twice.
    const auto resposta = consultar_painel_em_texto(resolver_servidor(ler_config()), "/app/modelos");
    if (const auto* texto = std::get_if<std::string>(&resposta)) {
        if (const auto pacote = ler_pacote_do_texto(*texto)) guardar_pacote(cofre, *pacote);
    }
    Json lista = Json::array();
    for (const Modelo& modelo : listar_modelos(cofre)) lista.push_back(modelo_em_json(modelo));
    return lista;
}

void guardar_pacote(const std::filesystem::path& pasta_cofre, const Pacote& pacote) {
    const std::filesystem::path pasta = pasta_cofre / std::filesystem::path(PASTA_DO_PACOTE);
    const std::lock_guard<std::mutex> vez(vez_do_pacote);
    std::error_code erro;
    std::filesystem::create_directories(pasta, erro);
    if (erro) throw erro_do_sistema(erro.value(), pasta);
    gravar_atomico(pasta / std::filesystem::path(ARQUIVO_DO_PACOTE), escrever_pacote(pacote));
    for (const Modelo& modelo : pacote.modelos) {
        // The whole name, with ".md" and the temporary ".salvando", must be a file name.
        gravar_atomico(pasta / nome_com_sufixo(limpar_nome_arquivo(modelo.titulo), ".md", SUFIXO_TEMPORARIO.size()),
                       modelo.texto);
    }
}

}  // namespace quintara
