/*
 * Maps each command name to its handler through one static table. The table also fixes whether a
 * command runs on the caller's thread or in a background task, and which arguments it must carry.
 * rotear_comando looks up the name, builds Argumentos from the request, validates them against the
 * declared list, runs the handler, and gives the handler's answer or a failure sentence to the
 * request's responder. tipo_do_comando and nomes_dos_comandos read the same table, so a row added
 * there is known to all three at once.
 */
#include "lib/roteador.hpp"

#include "comum/erro.hpp"
#include "comum/tarefas.hpp"
#include "conta/comandos.hpp"
#include "lib/comandos_cofre.hpp"
#include "lib/comandos_janelas.hpp"
#include "lib/comandos_senha.hpp"
#include "lib/escolhas.hpp"
#include "lib/ligacoes.hpp"
#include "lib/status.hpp"
#include "modelos/documento_de_modelo.hpp"
#include "modelos/meus_modelos.hpp"
#include "modelos/modelos.hpp"
#include "nfse/cancelamento.hpp"
#include "nfse/comandos_certificado.hpp"
#include "nfse/emissao.hpp"
#include "pagina/busca.hpp"
#include "painel/salvar_arquivo.hpp"
#include "pagina/documentos.hpp"
#include "pagina/imagens.hpp"
#include "pagina/renomear_apagar.hpp"
#include "pagina/sessoes.hpp"
#include "painel/comandos_cadastro.hpp"
#include "painel/painel_http.hpp"

#include <array>
#include <vector>

namespace quintara {

namespace {

using Executar = Resposta (*)(const Argumentos&);

// One row of the table. Lookup returns the first row with a matching name, so a repeated name
// would leave the later row unreachable.
struct Comando {
    std::string_view nome;
    TipoComando tipo;
    std::vector<ArgumentoDeclarado> argumentos;  // read in this order before the command runs
    Executar executar;
};

// These short aliases of enum values keep each table row on one line.
constexpr auto sinc = TipoComando::sincrono;
constexpr auto assinc = TipoComando::assincrono;
constexpr auto texto = TipoArgumento::texto;
constexpr auto opcional = TipoArgumento::texto_opcional;
constexpr auto flag = TipoArgumento::flag;
constexpr auto flag_opcional = TipoArgumento::flag_opcional;
constexpr auto numero = TipoArgumento::numero_pequeno;
constexpr auto valor = TipoArgumento::valor_json;
constexpr auto pedido = TipoArgumento::pedido;

// Built on the first call as a function-local static and never changed afterwards, so pointers to
// its rows stay valid for the rest of the program.
const std::vector<Comando>& comandos() {
    // Each assinc row runs on a started task, and each sinc row runs on the thread that routed the
    // command, as rotear_comando shows.
    static const std::vector<Comando> tabela = {
        {"estado", sinc, {}, estado},
        {"protecao_disco", sinc, {}, protecao_disco},
        {"definir_avisos", sinc, {{"ligado", flag}}, definir_avisos},
        {"documentos", sinc, {{"pasta", texto}}, documentos},
        {"pacientes_cofre", sinc, {}, pacientes_cofre},
        {"versoes", sinc, {{"caminho", texto}}, versoes},
        {"ler_documento", sinc, {{"caminho", texto}}, ler_documento},
        {"ler_versao", sinc, {{"caminho", texto}, {"id", texto}}, ler_versao},
        {"encerrar_paciente", assinc, {{"caminho", texto}, {"encerrar", flag}}, encerrar_paciente},
        {"janela_aberta", sinc, {{"caminho", texto}}, janela_aberta},
        {"definir_profissional", sinc, {{"id", opcional}}, definir_profissional},
        {"ligar_paciente", sinc, {{"pasta", texto}, {"pacienteId", opcional}}, ligar_paciente},
        {"abrir_painel", sinc, {{"tela", texto}}, abrir_painel},
        {"ler_pdf", sinc, {{"caminho", texto}}, ler_pdf},
        {"trancar_agora", assinc, {}, trancar_agora},
        {"criar_paciente", sinc, {{"nome", texto}, {"pacienteId", opcional}}, criar_paciente},
        {"novo_documento", sinc, {{"pasta", texto}, {"titulo", texto}}, novo_documento},
        {"salvar_documento", sinc, {{"caminho", texto}, {"conteudo", texto}, {"guardarVersao", flag_opcional}},
         salvar_documento},
        {"apagar_documento", assinc, {{"caminho", texto}}, apagar_documento},
        {"apagar_pasta", sinc, {{"pasta", texto}}, apagar_pasta},
        {"renomear_documento", assinc, {{"caminho", texto}, {"titulo", texto}}, renomear_documento},
        {"mostrar_na_pasta", sinc, {{"caminho", texto}}, mostrar_na_pasta},
        {"sessoes", sinc, {{"pasta", texto}}, sessoes},
        {"nova_sessao", sinc, {{"pasta", texto}, {"data", opcional}}, nova_sessao},
        {"nota_da_sessao", sinc, {{"sessao", texto}, {"tipo", texto}}, nota_da_sessao},
        {"apagar_sessao", sinc, {{"sessao", texto}}, apagar_sessao},
        {"ler_imagem", sinc, {{"caminho", texto}}, ler_imagem},
        {"colar_imagem", sinc, {}, colar_imagem},  // raw body; reads its header itself
        {"copiar_modelo", sinc, {{"id", texto}}, copiar_modelo},
        {"novo_modelo", sinc, {{"titulo", texto}, {"texto", opcional}}, novo_modelo},
        {"escolher_pasta", assinc, {}, escolher_pasta},
        {"definir_servidor", assinc, {{"url", texto}}, definir_servidor},
        {"abrir_janela", assinc, {{"caminho", texto}}, abrir_janela},
        {"abrir_janela_painel", assinc, {}, abrir_janela_painel},
        {"abrir_com_codigo", assinc, {{"codigo", texto}, {"novaSenha", texto}}, abrir_com_codigo},
        {"trocar_senha", assinc, {{"atual", texto}, {"nova", texto}}, trocar_senha},
        {"proteger_com_senha", assinc, {{"senha", texto}}, proteger_com_senha},
        {"abrir_cofre", assinc, {{"senha", texto}}, abrir_cofre},
        {"remover_senha", assinc, {{"senha", texto}}, remover_senha},
        {"buscar", assinc, {{"termo", texto}}, buscar},
        {"importar_imagens", assinc, {{"destino", texto}}, importar_imagens},
        {"modelos", assinc, {}, modelos},
        {"novo_de_modelo", assinc, {{"pasta", texto}, {"modeloId", texto}}, novo_de_modelo},
        {"dados_para_completar", assinc, {{"caminho", texto}}, dados_para_completar},
        {"entrar", assinc, {}, entrar},
        {"sair", assinc, {}, sair},
        {"eu", assinc, {}, eu},
        {"pacientes_painel", assinc, {}, pacientes_painel},
        {"profissionais_painel", assinc, {}, profissionais_painel},
        {"ficha_paciente", assinc, {{"id", texto}}, ficha_paciente},
        {"salvar_ficha_paciente", assinc, {{"id", texto}, {"dados", valor}}, salvar_ficha_paciente},
        {"painel_http", assinc, {{"pedido", pedido}}, painel_http},
        {"painel_salvar_arquivo", assinc, {{"nome", texto}, {"corpo", texto}}, painel_salvar_arquivo},
        {"nfse_certificado", assinc, {}, nfse_certificado},
        {"nfse_escolher_certificado", assinc, {{"senha", texto}}, nfse_escolher_certificado},
        {"nfse_esquecer_certificado", assinc, {}, nfse_esquecer_certificado},
        {"nfse_emitir", assinc, {{"cobranca", texto}}, nfse_emitir},
        {"nfse_cancelar", assinc, {{"nota", texto}, {"motivo", numero}, {"justificativa", texto}}, nfse_cancelar},
    };
    return tabela;
}

// Linear search in table order; nullptr means the name is unknown.
const Comando* achar(std::string_view nome) {
    for (const Comando& comando : comandos()) {
        if (comando.nome == nome) return &comando;
    }
    return nullptr;
}

// Reads the arguments, runs the command and turns every failure into its sentence.
Resposta executar(const Comando& comando, const Requisicao& requisicao) {
    try {
        // Building the arguments inside the try means a malformed body or a missing argument
        // becomes a Falha answer instead of escaping.
        const Argumentos argumentos(comando.nome, requisicao.corpo, requisicao.cabecalhos, requisicao.janela);
        // Validation against the declared list comes before the handler, so a handler only sees
        // requests that passed it.
        argumentos.validar(comando.argumentos);
        return comando.executar(argumentos);
    } catch (const std::exception& falha) {
        // Every std::exception, whatever its type, is turned into the sentence that frase_da_falha
        // gives for it.
        return Falha{frase_da_falha(falha)};
    } catch (...) {
        // Anything thrown that is not a std::exception still gets an answer, one that names the
        // command.
        return Falha{"A tarefa do comando " + std::string(comando.nome) + " falhou sem explicação."};
    }
}

}  // namespace

// Returns false only for an unknown name, and in that case the responder is not called. Otherwise
// the responder is called once, either directly or later from the task.
bool rotear_comando(Requisicao requisicao) {
    const Comando* comando = achar(requisicao.comando);
    if (!comando) return false;
    // A synchronous command answers before this function returns.
    if (comando->tipo == TipoComando::sincrono) {
        requisicao.responder(executar(*comando, requisicao));
        return true;
    }
    // The request is moved into the task so that it outlives this call, and the row pointer stays
    // valid because the table is static.
    tarefas::iniciar([comando, requisicao = std::move(requisicao)] {
        requisicao.responder(executar(*comando, requisicao));
    });
    return true;
}

// nullopt for a name that is not in the table.
std::optional<TipoComando> tipo_do_comando(std::string_view nome) {
    const Comando* comando = achar(nome);
    if (!comando) return std::nullopt;
    return comando->tipo;
}

// The names are collected once, in table order. The span refers to a static vector, and each view
// points at a name in the static table, so both stay valid for the program's life.
std::span<const std::string_view> nomes_dos_comandos() {
    static const std::vector<std::string_view> nomes = [] {
        std::vector<std::string_view> lista;
        for (const Comando& comando : comandos()) lista.push_back(comando.nome);
        return lista;
    }();
    return nomes;
}

}  // namespace quintara
