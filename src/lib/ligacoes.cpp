/*
 * Answers the commands that tie the vault to the platform: storing the professional's id in the
 * settings, writing a platform patient id into a patient folder's record, and opening platform
 * pages in the default browser. An id given as text is checked with validar_codigo before anything
 * is stored. A null id passes unchecked and clears the stored value.
 */
#include "lib/ligacoes.hpp"

#include "cofre/caminhos.hpp"
#include "cofre/config.hpp"
#include "cofre/controle.hpp"
#include "cofre/pacientes.hpp"
#include "cofre/trava_de_escrita.hpp"
#include "comum/erro.hpp"
#include "comum/tempo.hpp"
#include "conta/codigo.hpp"
#include "conta/servidor.hpp"
#include "pagina/documentos.hpp"
#include "sistema/navegador.hpp"
#include "sistema/servicos.hpp"

#include <sys/stat.h>

namespace quintara {

namespace {

// Only a present id is checked; nullopt passes, because null means clearing the link.
void exigir_codigo_valido(const std::optional<std::string>& id) {
    if (id && !validar_codigo(*id)) throw Erro("Código inválido.");
}

// True only for an existing directory; any stat failure counts as not a folder.
bool e_pasta(const std::filesystem::path& caminho) {
    struct stat atributos {};
    return ::stat(caminho.c_str(), &atributos) == 0 && S_ISDIR(atributos.st_mode);
}

}  // namespace

Resposta definir_profissional(const Argumentos& argumentos) {
    const std::optional<std::string> id = argumentos.texto_opcional("id");
    exigir_codigo_valido(id);
    alterar_config([&](Config& config) { config.profissional = id; });
    return Json(nullptr);
}

Resposta ligar_paciente(const Argumentos& argumentos) {
    const std::string pasta = argumentos.texto("pasta");
    const std::optional<std::string> paciente_id = argumentos.texto_opcional("pacienteId");
    exigir_codigo_valido(paciente_id);
    const std::filesystem::path cofre = exigir_pasta_cofre();
    const std::filesystem::path destino = resolver_caminho_cofre(cofre, pasta);
    if (!e_pasta(destino)) throw Erro("Pasta não encontrada.");

    // The duplicate check runs only when linking, never when clearing, so removing a link cannot
    // be refused.
    if (paciente_id) {
        const auto outro = achar_outro_paciente_ligado(listar_pacientes_cofre(cofre), *paciente_id, pasta);
        if (outro) throw Erro("Esse paciente já está ligado à pasta \"" + outro->nome + "\".");
    }

    // Held from the reading to the write: a protection pass in between would otherwise see the
    // old record, and this write could land in the other form than the vault is in.
    const auto trava = travar_escritas_do_cofre();
    Controle controle = ler_controle_para_alterar(cofre, destino);
    controle.paciente_id = paciente_id;
    // An existing creation time is kept; only a record without one gets the current time.
    if (controle.criado_em.empty()) controle.criado_em = formatar_rfc3339_local(agora());
    gravar_controle(cofre, destino, controle);
    return Json(nullptr);
}

Resposta abrir_painel(const Argumentos& argumentos) {
    const std::string tela = argumentos.texto("tela");
    std::string pagina;
    // Only these two screen names are accepted, and any other text fails before the browser is
    // touched.
    if (tela == "novo_paciente") {
        pagina = "/pacientes?novo=1";
    } else if (tela == "pacientes") {
        pagina = "/pacientes";
    } else {
        throw Erro("Tela desconhecida.");
    }
    // The page path is appended to the server origin taken from the settings, for example the
    // origin followed by "/pacientes?novo=1".
    navegador().abrir(resolver_servidor(ler_config()) + pagina);
    return Json(nullptr);
}

}  // namespace quintara
