/*
 * Converts a plain vault in place for tests, using the core's own functions. Each patient folder's
 * record takes the patient's name, and the folder is renamed under a neutral name. Every document
 * not yet sealed is then rewritten through the vault's writer.
 */
#include "protecao_de_teste.hpp"

#include "cofre/arquivos.hpp"
#include "cofre/caminhos.hpp"
#include "cofre/controle.hpp"
#include "cofre/nomes_livres.hpp"
#include "cofre/pacientes.hpp"
#include "comum/arquivo.hpp"
#include "cripto/arquivo_cifrado.hpp"
#include "cripto/cabecalho.hpp"
#include "cripto/senha.hpp"

#include <string>
#include <utility>

namespace quintara::teste {

namespace {

// "Nome Exemplo (2024-03)" → {"Nome Exemplo", "2024-03"}; without that suffix, the whole name
// and a fixed month.
std::pair<std::string, std::string> nome_e_mes(const std::string& pasta) {
    // The name has the suffix only when " (" sits exactly ten characters from the end and the name
    // ends in ")". For the example above, abre is 12 and the size is 22, so the month is the seven
    // characters after the parenthesis.
    const std::size_t abre = pasta.rfind(" (");
    if (abre != std::string::npos && pasta.size() == abre + 10 && pasta.back() == ')') {
        return {pasta.substr(0, abre), pasta.substr(abre + 2, 7)};
    }
    return {pasta, "2024-01"};
}

}  // namespace

Chave proteger_para_teste(const std::filesystem::path& pasta_cofre, std::string_view senha) {
    const NovaProtecao protecao = nova_protecao(senha);
    gravar_cabecalho(pasta_cofre, protecao.cabecalho);
    // Loaded before the loops that rewrite the records and the documents.
    definir_chave_sessao(protecao.chave_dados);
    for (const PastaPaciente& pasta : listar_pastas_pacientes(pasta_cofre)) {
        Controle controle = ler_controle_para_alterar(pasta_cofre, pasta.caminho);
        const auto [nome, mes] = nome_e_mes(pasta.caminho.filename().string());
        // The name is recorded before the rename, because the new folder name no longer carries
        // it.
        controle.nome = nome;
        const std::filesystem::path neutra = tomar_nome_neutro(
            pasta_cofre, pasta.area, mes, [&](const std::filesystem::path& p) { return renomear_sem_substituir(pasta.caminho, p); });
        // The record is written under the folder's new path.
        gravar_controle(pasta_cofre, neutra, controle);
    }
    // Listed after the renames, so the paths reflect the neutral folder names.
    for (const std::filesystem::path& arquivo : listar_arquivos_cofre(pasta_cofre)) {
        const std::string bytes = ler_arquivo_inteiro(arquivo);
        // Only files not already in sealed form are rewritten, so a document is never sealed
        // twice.
        if (!tem_forma_cifrada(bytes)) gravar_arquivo_cofre(pasta_cofre, arquivo, bytes);
    }
    return protecao.chave_dados;
}

}  // namespace quintara::teste
