/*
 * Commands that create patient folders and Markdown documents in the vault and save edits to them.
 * criar_paciente first answers an existing folder linked to the same pacienteId; otherwise it
 * claims a new folder and writes its control record. In a vault with a password, the folder gets a
 * neutral name and the patient's name is kept only in that record. salvar_documento reads any text
 * already at the path, does nothing when it is unchanged, and otherwise keeps a version of the old
 * text before writing.
 */
#include "pagina/documentos.hpp"

#include "cofre/arquivo_livre.hpp"
#include "cofre/arquivos.hpp"
#include "cofre/caminhos.hpp"
#include "cofre/config.hpp"
#include "cofre/controle.hpp"
#include "cofre/nome_arquivo.hpp"
#include "cofre/nomes_livres.hpp"
#include "cofre/senha_do_cofre.hpp"
#include "comum/arquivo.hpp"
#include "comum/erro.hpp"
#include "comum/tempo.hpp"
#include "comum/utf8.hpp"

#include <cerrno>
#include <sys/stat.h>

namespace quintara {

namespace {

constexpr std::string_view PREFIXO_MODELOS = "Modelos/";

// Throws when the folders cannot be made; a folder that already exists is no failure.
void criar_pastas(const std::filesystem::path& pasta) {
    std::error_code erro;
    std::filesystem::create_directories(pasta, erro);
    if (erro) throw erro_do_sistema(erro.value(), pasta);
}

}  // namespace

Resposta criar_paciente(const Argumentos& argumentos) {
    const std::string nome = argumentos.texto("nome");
    const std::optional<std::string> paciente_id = argumentos.texto_opcional("pacienteId");
    const std::filesystem::path cofre = exigir_pasta_cofre();
    // A patient already linked to this id is answered before the vault is required to be open, so
    // a repeated request never makes a second folder.
    if (paciente_id) {
        if (const auto ligado = achar_paciente_ligado(listar_pacientes_cofre(cofre), *paciente_id)) {
            return Json(ligado->caminho);
        }
    }
    exigir_cofre_aberto(cofre);
    // The year and month name a neutral folder, and they are the parenthesised suffix that
    // tomar_nome_livre is given for a plain name.
    const std::string mes = formatar_local(agora(), "%Y-%m");
    criar_pastas(cofre / AREA_PACIENTES);
    const bool tem_senha = cofre_tem_senha(cofre);
    // The name is claimed by creating the folder, so two patients made at once never share one.
    const std::filesystem::path pasta =
        tem_senha ? tomar_nome_neutro(cofre, AREA_PACIENTES, mes, criar_pasta_nova)
                  : tomar_nome_livre(cofre, AREA_PACIENTES, limpar_nome_arquivo(nome), criar_pasta_nova,
                                     " (" + mes + ")");
    Controle controle;
    controle.paciente_id = paciente_id;
    controle.criado_em = formatar_rfc3339_local(agora());
    // Only a protected vault stores the name here, because its folder name is neutral.
    if (tem_senha) controle.nome = aparar_espacos(nome);
    gravar_controle(cofre, pasta, controle);
    // The answer is the new folder's path relative to the vault.
    return Json(obter_caminho_relativo(cofre, pasta));
}

Resposta novo_documento(const Argumentos& argumentos) {
    const std::string pasta = argumentos.texto("pasta");
    const std::string titulo = argumentos.texto("titulo");
    const std::filesystem::path cofre = exigir_pasta_cofre();
    // A new document starts with a level-one heading made from the trimmed title and a blank line.
    return Json(criar_documento(cofre, pasta, titulo, "# " + aparar_espacos(titulo) + "\n\n"));
}

Resposta salvar_documento(const Argumentos& argumentos) {
    const std::string caminho = argumentos.texto("caminho");
    const std::string conteudo = argumentos.texto("conteudo");
    // With guardarVersao, the old text is always kept as a version; otherwise the
    // a_cada_dez_minutos rule applies.
    const QuandoGuardar quando =
        argumentos.flag_opcional("guardarVersao") ? QuandoGuardar::sempre : QuandoGuardar::a_cada_dez_minutos;
    salvar_documento(exigir_pasta_cofre(), caminho, conteudo, quando);
    return Json(nullptr);
}

std::string criar_documento(const std::filesystem::path& pasta_cofre, std::string_view pasta, std::string_view titulo,
                            std::string_view texto) {
    exigir_cofre_aberto(pasta_cofre);
    const std::filesystem::path destino = resolver_caminho_cofre(pasta_cofre, pasta);
    struct stat atributos {};
    // stat follows links, so a link to a folder is accepted; anything else, or a path that is
    // missing, is reported as a missing patient folder.
    if (::stat(destino.c_str(), &atributos) != 0 || !S_ISDIR(atributos.st_mode)) {
        throw Erro("Pasta do paciente não encontrada.");
    }
    // The file name base is today's date, a space and the cleaned title, and it is written with
    // the .md extension.
    const std::string base = formatar_local(agora(), "%Y-%m-%d") + " " + limpar_nome_arquivo(titulo);
    return obter_caminho_relativo(pasta_cofre, gravar_arquivo_livre_cofre(pasta_cofre, destino, base, ".md", texto));
}

void salvar_documento(const std::filesystem::path& pasta_cofre, std::string_view caminho, std::string_view conteudo,
                      QuandoGuardar quando) {
    const std::filesystem::path arquivo = resolver_caminho_cofre(pasta_cofre, caminho);
    // The extension is checked before the lock, so a non-Markdown path is refused even in a locked
    // vault.
    if (extensao_de(arquivo) != "md") throw Erro("Só documentos .md podem ser salvos.");
    exigir_cofre_aberto(pasta_cofre);
    struct stat atributos {};
    // Anything at the path (even what cannot be looked at) is read first: a text that cannot be
    // read is never replaced.
    if (::lstat(arquivo.c_str(), &atributos) == 0 || errno != ENOENT) {
        const std::string atual = ler_texto_cofre(pasta_cofre, arquivo);
        // An identical text writes nothing and keeps no version.
        if (atual == conteudo) return;
        guardar_versao(pasta_cofre, caminho, atual, quando);
    }
    // The prefix is tested on the path as given, so templates are written as plain files even in a
    // protected vault.
    if (caminho.starts_with(PREFIXO_MODELOS)) {
        gravar_atomico(arquivo, conteudo);  // templates stay readable by any editor
    } else {
        gravar_arquivo_cofre(pasta_cofre, arquivo, conteudo);
    }
}

// A close stamp is the current local time in RFC 3339; when not closing, there is none.
std::optional<std::string> carimbo_de_encerramento(bool encerrar) {
    if (!encerrar) return std::nullopt;
    return formatar_rfc3339_local(agora());
}

std::optional<PacienteCofre> achar_paciente_ligado(const std::vector<PacienteCofre>& pacientes,
                                                   std::string_view paciente_id) {
    // The first patient in list order whose id equals paciente_id; patients without an id never
    // match.
    for (const PacienteCofre& paciente : pacientes) {
        if (paciente.paciente_id && *paciente.paciente_id == paciente_id) return paciente;
    }
    return std::nullopt;
}

std::optional<PacienteCofre> achar_outro_paciente_ligado(const std::vector<PacienteCofre>& pacientes,
                                                         std::string_view paciente_id, std::string_view caminho) {
    // The same search, but it skips the folder at `caminho` (an exact string match), so it reports
    // whether another folder already holds the id.
    for (const PacienteCofre& paciente : pacientes) {
        if (paciente.paciente_id && *paciente.paciente_id == paciente_id && paciente.caminho != caminho) return paciente;
    }
    return std::nullopt;
}

}  // namespace quintara
