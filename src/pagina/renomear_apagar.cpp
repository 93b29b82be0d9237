#include "pagina/renomear_apagar.hpp"

#include "cofre/caminhos.hpp"
#include "cofre/config.hpp"
#include "cofre/nome_arquivo.hpp"
#include "cofre/pacientes.hpp"
#include "cofre/senha_do_cofre.hpp"
#include "comum/arquivo.hpp"
#include "comum/caixa.hpp"
#include "comum/erro.hpp"
#include "comum/utf8.hpp"
#include "pagina/historico.hpp"
#include "pagina/janelas_de_documento.hpp"
#include "pagina/lixeira.hpp"
#include "sistema/gerenciador_de_arquivos.hpp"
#include "sistema/servicos.hpp"

#include <cerrno>
#include <charconv>
#include <sys/stat.h>
#include <vector>

namespace quintara {

namespace {

constexpr std::string_view NOME_JA_EXISTE = "Já existe um documento com esse nome nesta pasta.";

bool digito_ascii(char c) {
    return c >= '0' && c <= '9';
}

bool arquivo_existente(const std::filesystem::path& caminho) {
    struct stat atributos {};
    return ::stat(caminho.c_str(), &atributos) == 0 && S_ISREG(atributos.st_mode);
}

// Whether the two names lead to one directory entry's file (same device and inode): what a file
// system that ignores letter case shows for "anamnese.md" and "Anamnese.md".
bool mesmo_arquivo(const std::filesystem::path& a, const std::filesystem::path& b) {
    struct stat de_a {}, de_b {};
    return ::lstat(a.c_str(), &de_a) == 0 && ::lstat(b.c_str(), &de_b) == 0 && de_a.st_dev == de_b.st_dev &&
           de_a.st_ino == de_b.st_ino;
}

// Gives a file a name that the file system sees as its own (a change of letter case where case
// is ignored): a rename that refuses to replace sees the new name taken, so the file goes
// through a free hidden name in the same folder, each step refusing to replace. False, with the
// file back under its old name, when the new name turns out to be another entry after all (two
// hard links where case counts).
bool renomear_mesmo_arquivo(const std::filesystem::path& origem, const std::filesystem::path& destino) {
    std::filesystem::path temporario;
    for (unsigned n = 1;; ++n) {
        std::string sufixo = ".renomeando";
        if (n > 1) {
            char digitos[16];
            sufixo += ' ';
            sufixo.append(digitos, std::to_chars(digitos, digitos + sizeof digitos, n).ptr);
        }
        temporario = origem.parent_path() / nome_com_sufixo("." + origem.filename().string(), sufixo);
        if (renomear_sem_substituir(origem, temporario)) break;
    }
    if (renomear_sem_substituir(temporario, destino)) return true;
    if (!renomear_sem_substituir(temporario, origem)) throw erro_do_sistema(EEXIST, origem);
    return false;
}

// Carries a renamed document's versions along; a history folder that only changes letter case
// on a file system that ignores case takes the same road as the document.
void mover_historico_do_documento(const std::filesystem::path& pasta_cofre, std::string_view antigo,
                                  std::string_view novo) {
    const std::filesystem::path de = caminho_do_historico(pasta_cofre, antigo);
    const std::filesystem::path para = caminho_do_historico(pasta_cofre, novo);
    if (mesmo_arquivo(de, para)) {
        if (!renomear_mesmo_arquivo(de, para)) throw erro_do_sistema(EEXIST, para);
        return;
    }
    mover_historico(pasta_cofre, antigo, novo);
}

// The names of a vault-relative text; empty names and "." are no names.
std::vector<std::string_view> nomes_de(std::string_view texto) {
    std::vector<std::string_view> nomes = nomes_do_caminho(texto);
    std::erase(nomes, ".");
    return nomes;
}

// The document at `caminho`: an existing file of a document kind, inside a patient folder.
std::filesystem::path exigir_documento(const std::filesystem::path& pasta_cofre, std::string_view caminho) {
    const std::filesystem::path arquivo = resolver_caminho_cofre(pasta_cofre, caminho);
    if (!arquivo_existente(arquivo) || !tem_extensao_documento(arquivo)) throw Erro("Documento não encontrado.");
    achar_pasta_paciente(pasta_cofre, caminho);
    return arquivo;
}

// The history goes with its item when it can; a history that stays behind hides nothing of
// the user's, so its failure is not the command's.
void mandar_historico_para_lixeira(const std::filesystem::path& pasta_cofre, std::string_view caminho) {
    const std::filesystem::path historico = caminho_do_historico(pasta_cofre, caminho);
    if (!pasta_existente(historico)) return;
    try {
        mover_para_lixeira(pasta_cofre, historico);
    } catch (const std::exception&) {
    }
}

}  // namespace

bool tem_prefixo_de_data(std::string_view texto) {
    return texto.size() >= 11 && digito_ascii(texto[0]) && digito_ascii(texto[1]) && digito_ascii(texto[2]) &&
           digito_ascii(texto[3]) && texto[4] == '-' && texto[7] == '-' && texto[10] == ' ';
}

Resposta renomear_documento(const Argumentos& argumentos) {
    const std::string caminho = argumentos.texto("caminho");
    const std::string titulo = argumentos.texto("titulo");
    const std::filesystem::path cofre = exigir_pasta_cofre();
    exigir_cofre_aberto(cofre);
    const std::filesystem::path origem = resolver_caminho_cofre(cofre, caminho);
    const std::string extensao = minusculas_ascii(extensao_de(origem));
    exigir_documento(cofre, caminho);
    if (aparar_espacos(titulo).empty()) throw Erro("Digite um nome.");

    const std::string nome_antigo = origem.filename().native();
    const std::string sem_extensao = nome_antigo.substr(0, nome_antigo.size() - extensao.size() - 1);
    const std::string prefixo = tem_prefixo_de_data(sem_extensao) ? sem_extensao.substr(0, 11) : "";
    // Room for the temporary "<name>.salvando" of the next save, or of sealing the file when the
    // vault gets a password.
    const std::string nome_novo =
        caber_com_extensao(prefixo + limpar_nome_arquivo(titulo) + "." + extensao, SUFIXO_TEMPORARIO.size());
    if (nome_novo == nome_antigo) return Json(caminho);

    const std::filesystem::path destino = origem.parent_path() / nome_novo;
    salvar_janela_do_documento(caminho);  // the text typed in its window goes with the file
    if (existe(destino)) {
        // Only the document itself may stand under the new name: a different file there, even
        // one whose name differs only in letter case, is never replaced.
        if (!iguais_sem_caixa_ascii(nome_novo, sem_extensao + "." + extensao) || !mesmo_arquivo(origem, destino) ||
            !renomear_mesmo_arquivo(origem, destino)) {
            throw Erro(std::string(NOME_JA_EXISTE));
        }
    } else if (!renomear_sem_substituir(origem, destino)) {
        throw Erro(std::string(NOME_JA_EXISTE));  // taken between the look and the rename
    }

    const std::string novo = obter_caminho_relativo(cofre, destino);
    mover_historico_do_documento(cofre, obter_caminho_relativo(cofre, origem), novo);
    if (novo != caminho) fechar_janela_do_documento(caminho);
    return Json(novo);
}

Resposta apagar_documento(const Argumentos& argumentos) {
    const std::string caminho = argumentos.texto("caminho");
    const std::filesystem::path cofre = exigir_pasta_cofre();
    exigir_cofre_aberto(cofre);
    const std::filesystem::path arquivo = exigir_documento(cofre, caminho);
    salvar_janela_do_documento(caminho);  // the text typed in its window goes with the file
    mover_para_lixeira(cofre, arquivo);
    mandar_historico_para_lixeira(cofre, caminho);
    fechar_janela_do_documento(caminho);
    return Json(nullptr);
}

Resposta apagar_pasta(const Argumentos& argumentos) {
    const std::string pasta = argumentos.texto("pasta");
    const std::filesystem::path cofre = exigir_pasta_cofre();
    exigir_cofre_aberto(cofre);
    const std::filesystem::path resolvida = resolver_caminho_cofre(cofre, pasta);
    // "." is no name: "Pacientes/." would otherwise send the whole area to the bin.
    const auto nomes = nomes_de(pasta);
    if (nomes.size() != 2 || (nomes[0] != AREA_PACIENTES && nomes[0] != AREA_ENCERRADOS) ||
        !pasta_existente(resolvida)) {
        throw Erro("Pasta não encontrada.");
    }
    if (contar_documentos(resolvida) > 0) {
        throw Erro(
            "A pasta tem documentos. Apague os documentos antes (documentos de atendimento devem ser guardados por no "
            "mínimo 5 anos).");
    }
    mover_para_lixeira(cofre, resolvida);
    mandar_historico_para_lixeira(cofre, pasta);
    return Json(nullptr);
}

Resposta mostrar_na_pasta(const Argumentos& argumentos) {
    const std::string caminho = argumentos.texto("caminho");
    const std::filesystem::path cofre = exigir_pasta_cofre();
    gerenciador_de_arquivos().mostrar(resolver_caminho_cofre(cofre, caminho));
    return Json(nullptr);
}

}  // namespace quintara
