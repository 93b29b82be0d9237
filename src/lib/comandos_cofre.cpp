/*
 * Answers the vault commands. Each one resolves the path it is given inside the configured vault
 * folder, reads or lists through the vault helpers, and turns the result into a Json list, text or
 * bytes. Every command here first requires a vault folder, and listing documents also requires the
 * vault to be open. encerrar_paciente moves a patient folder between the active and closed areas:
 * it closes the folder's document windows around the rename, then moves the folder's history and
 * rewrites its record in the new place.
 */
#include "lib/comandos_cofre.hpp"

#include "cofre/arquivos.hpp"
#include "cofre/caminhos.hpp"
#include "cofre/config.hpp"
#include "cofre/controle.hpp"
#include "cofre/pacientes.hpp"
#include "cofre/senha_do_cofre.hpp"
#include "comum/arquivo.hpp"
#include "comum/caixa.hpp"
#include "comum/erro.hpp"
#include "comum/tempo.hpp"
#include "pagina/documentos.hpp"
#include "pagina/historico.hpp"
#include "pagina/janelas_de_documento.hpp"

#include <sys/stat.h>

namespace quintara {

namespace {

// Accepts only a bare file name ending in ".md": no slash, backslash or NUL, and no leading dot,
// which rules out "." and "..". Example: "v1.md" passes, "../v1.md" fails on the slash, and ".md"
// fails on the leading dot even though it meets the three-character minimum.
bool versao_valida(std::string_view id) {
    // A NUL would end the name early at the system call and open another file than the one named.
    return !id.empty() && id.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos &&
           id.front() != '.' && id.size() >= 3 && id.ends_with(".md");
}

}  // namespace

Resposta pacientes_cofre(const Argumentos&) {
    Json lista = Json::array();
    for (const PacienteCofre& paciente : listar_pacientes_cofre(exigir_pasta_cofre())) {
        lista.push_back(json_do_paciente(paciente));
    }
    return lista;
}

Resposta documentos(const Argumentos& argumentos) {
    const std::string pasta = argumentos.texto("pasta");
    const std::filesystem::path cofre = exigir_pasta_cofre();
    // Unlike versoes, which reads only names, listing is refused while the vault is locked.
    exigir_cofre_aberto(cofre);
    const std::filesystem::path resolvida = resolver_caminho_cofre(cofre, pasta);
    std::vector<EntradaDocumento> entradas;
    listar_documentos(cofre, resolvida, entradas);
    ordenar_documentos(entradas);
    Json lista = Json::array();
    for (const EntradaDocumento& entrada : entradas) {
        Json item = Json::object();
        item["caminho"] = entrada.caminho;
        item["nome"] = entrada.nome;
        item["tipo"] = entrada.tipo;
        item["alterado_em"] = entrada.alterado_em;
        lista.push_back(std::move(item));
    }
    return lista;
}

Resposta ler_documento(const Argumentos& argumentos) {
    const std::string caminho = argumentos.texto("caminho");
    const std::filesystem::path cofre = exigir_pasta_cofre();
    const std::filesystem::path arquivo = resolver_caminho_cofre(cofre, caminho);
    // The extension is compared case-sensitively here, so "nota.MD" is refused, whereas ler_pdf
    // accepts any case.
    if (extensao_de(arquivo) != "md") throw Erro("Só documentos .md abrem no editor.");
    return Json(ler_texto_cofre(cofre, arquivo));
}

Resposta versoes(const Argumentos& argumentos) {
    const std::string caminho = argumentos.texto("caminho");
    const std::filesystem::path cofre = exigir_pasta_cofre();
    // The resolved path is discarded; the history folder is found from the caller's own `caminho`
    // text.
    resolver_caminho_cofre(cofre, caminho);  // only the admission check
    std::vector<EntradaVersao> entradas = listar_versoes(caminho_do_historico(cofre, caminho));
    ordenar_versoes(entradas);
    Json lista = Json::array();
    for (const EntradaVersao& entrada : entradas) {
        Json item = Json::object();
        item["id"] = entrada.id;
        item["quando"] = entrada.quando;
        lista.push_back(std::move(item));
    }
    return lista;
}

Resposta ler_versao(const Argumentos& argumentos) {
    const std::string caminho = argumentos.texto("caminho");
    const std::string id = argumentos.texto("id");
    const std::filesystem::path cofre = exigir_pasta_cofre();
    resolver_caminho_cofre(cofre, caminho);  // only the admission check
    // The id is checked before it is joined below, so the joined path can only name a file
    // directly inside this document's history folder.
    if (!versao_valida(id)) throw Erro("Versão inválida.");
    return Json(ler_texto_cofre(cofre, caminho_do_historico(cofre, caminho) / id));
}

Resposta encerrar_paciente(const Argumentos& argumentos) {
    const std::string caminho = argumentos.texto("caminho");
    const bool encerrar = argumentos.flag("encerrar");
    const std::filesystem::path cofre = exigir_pasta_cofre();
    const std::filesystem::path origem = resolver_caminho_cofre(cofre, caminho);
    struct stat atributos {};
    // A plain file or a missing path is refused here, before any window is closed or anything is
    // moved.
    if (::stat(origem.c_str(), &atributos) != 0 || !S_ISDIR(atributos.st_mode)) throw Erro("Pasta não encontrada.");
    const std::string relativo_antigo = obter_caminho_relativo(cofre, origem);
    // An empty relative path means `caminho` resolved to the vault folder itself, which must never
    // be moved into an area.
    if (relativo_antigo.empty()) throw Erro("Pasta inválida.");  // the vault folder itself
    // The folder keeps its last path component. Example: reopening a folder that already sits
    // directly under the Pacientes area gives a destination equal to its own path, which the
    // existence check below refuses.
    const std::filesystem::path destino =
        cofre / (encerrar ? AREA_ENCERRADOS : AREA_PACIENTES) / origem.filename();
    // These checks come before the vault-open check and before any window is closed, so a refused
    // move leaves the windows alone.
    if (existe(destino)) throw Erro("Já existe uma pasta com esse nome no destino.");
    exigir_cofre_aberto(cofre);

    // The folder's document windows write what was typed in them and close before it moves:
    // from then on their paths lead nowhere.
    fechar_janelas_da_pasta_e_esperar(origem, relativo_antigo);
    // A false return means the name was taken between the check above and the rename; nothing has
    // moved yet.
    if (!renomear_sem_substituir(origem, destino)) throw Erro("Já existe uma pasta com esse nome no destino.");
    const std::string relativo_novo = obter_caminho_relativo(cofre, destino);
    // One too slow to close would save into a folder that no longer exists.
    fechar_janelas_da_pasta_movida(destino, relativo_antigo);
    // The history is moved only after the folder itself, and is keyed by the old and the new
    // vault-relative paths.
    mover_historico(cofre, relativo_antigo, relativo_novo);

    // The record is read from the folder's new place, because the folder has already moved.
    Controle controle = ler_controle_para_alterar(cofre, destino);
    controle.encerrado_em = carimbo_de_encerramento(encerrar);
    // An existing creation time is kept; only a record without one gets the current time.
    if (controle.criado_em.empty()) controle.criado_em = formatar_rfc3339_local(agora());
    gravar_controle(cofre, destino, controle);
    return Json(relativo_novo);
}

Resposta ler_pdf(const Argumentos& argumentos) {
    const std::filesystem::path cofre = exigir_pasta_cofre();
    const std::filesystem::path caminho = resolver_caminho_cofre(cofre, argumentos.texto("caminho"));
    if (!iguais_sem_caixa_ascii(extensao_de(caminho), "pdf")) throw Erro("Não é um PDF.");
    const std::string bytes = ler_arquivo_cofre(cofre, caminho);
    // Copies the file's bytes into the Bytes answer.
    return Bytes(bytes.begin(), bytes.end());
}

}  // namespace quintara
