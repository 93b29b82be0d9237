/*
 * Starts the program. executar accepts one optional flag, --automacao, and records the host's
 * pieces in a Construtor. It then builds the ContextoAplicacao on a thread with an 8 MiB stack.
 * After that, Construtor::executar initialises GTK, claims the session's single copy, builds the
 * Anfitriao and the chosen services, installs those services globally and runs the event loop. The
 * services point into that call's stack frame, so they are cleared as soon as the loop returns. An
 * exception from either step becomes exit status 101, with its reason on stderr.
 */
#include "host/executar.hpp"

#include "avisos/avisos.hpp"
#include "cofre/vez_da_senha.hpp"
#include "comum/cliente_http.hpp"
#include "comum/erro.hpp"
#include "comum/linha.hpp"
#include "comum/prazos.hpp"
#include "host/anfitriao.hpp"
#include "host/automacao.hpp"
#include "host/dialogos_automacao.hpp"
#include "host/dialogos_gtk.hpp"
#include "host/fechar_documento.hpp"
#include "host/icone.hpp"
#include "host/navegador_gtk.hpp"
#include "host/notificacoes_gtk.hpp"
#include "host/pintura.hpp"
#include "host/uma_copia.hpp"
#include "lib/despacho.hpp"
#include "lib/eventos.hpp"
#include "lib/status.hpp"
#include "nfse/enderecos_nacionais.hpp"
#include "sistema/credenciais.hpp"
#include "sistema/gerenciador_de_arquivos.hpp"
#include "sistema/lixeira.hpp"
#include "sistema/servicos.hpp"

#include <gtk/gtk.h>

#include <iostream>
#include <memory>
#include <optional>
#include <string_view>

namespace quintara {

namespace {

constexpr std::size_t PILHA_DO_CONTEXTO = 8 * 1024 * 1024;
// Exit status when the context or the host cannot be built. Bad arguments give 2, and a launch
// handed to another copy gives 0.
constexpr int FALHA_AO_INICIAR = 101;

// What start-up registers with the host, in the order it registers it; the host is built from
// it once the application context exists.
class Construtor {
public:
    // The setters only record choices; nothing is built until executar. `comandos` must be
    // registered before executar, because the dispatch lambda calls comandos_ without checking for
    // null; a window event handler left null is checked and skipped.
    void evento_de_janela(void (*manipulador)(Janelas&, std::string_view, EventoJanela)) {
        manipulador_ = manipulador;
    }
    void com_notificacoes() { notificacoes_ = true; }
    void ao_iniciar(void (*gancho)()) { gancho_ = gancho; }
    void com_dialogos() { dialogos_ = true; }
    void com_navegador() { navegador_ = true; }
    void comandos(void (*manipulador)(const ListasDeAcesso&, Requisicao, bool)) { comandos_ = manipulador; }

    int executar(const ContextoAplicacao& contexto, bool automacao) {
        // Without a display GTK cannot start; the thrown Erro reaches executar's catch and becomes
        // status 101.
        if (!gtk_init_check(nullptr, nullptr)) throw Erro("não há tela disponível (DISPLAY)");
        g_set_prgname(contexto.identidade.executavel.c_str());
        g_set_application_name(contexto.identidade.produto.c_str());
        definir_icone_das_janelas();
        // One program per session: a launch that another copy has taken ends here.
        GtkApplication* aplicacao = tornar_se_a_copia(contexto.identidade.identificador);
        // A null application means another copy took this launch, so the program ends with status
        // 0.
        if (!aplicacao) return 0;

        NavegadorGtk navegador_gtk;
        // Stays null until the Anfitriao exists; the event lambda checks it, so window events
        // raised before then are dropped.
        Janelas* janelas = nullptr;
        const RespostasDeAutomacao respostas = respostas_de_automacao(automacao);
        // The lambdas capture `this`, `janelas` and `contexto` by reference. All of these live
        // until this call returns, which happens after the event loop ends.
        ConfiguracaoDoAnfitriao configuracao{
            .ao_evento = [this, &janelas](std::string_view rotulo, EventoJanela evento) {
                if (manipulador_ && janelas) manipulador_(*janelas, rotulo, evento);
            },
            .ao_iniciar = gancho_,
            // The vault locks when the program is closed; a main window opened for a launch that
            // came meanwhile finds it locked, as a new start would.
            .ao_reabrir_principal = trancar_cofre,
            .despachar = [this, &contexto](Requisicao requisicao, bool propria) {
                comandos_(contexto.acesso, std::move(requisicao), propria);
            },
            .navegador = navegador_ ? &navegador_gtk : nullptr,
            .automacao = automacao,
            .impressao = impressao_das_paginas(automacao, respostas),
            .prazo_do_salvar_ao_fechar = respostas.prazo_do_salvar_ao_fechar.value_or(PRAZO_DO_SALVAR_AO_FECHAR),
            .espera_das_teclas_retidas = respostas.espera_das_teclas_retidas.value_or(ESPERA_DAS_TECLAS_RETIDAS),
        };
        Anfitriao anfitriao(contexto, std::move(configuracao), aplicacao);
        janelas = &anfitriao;

        std::optional<NotificacoesGtk> notificacoes_gtk;
        std::optional<DialogosGtk> dialogos_gtk;
        std::optional<DialogosDeAutomacao> dialogos_de_automacao;
        if (notificacoes_) notificacoes_gtk.emplace(G_APPLICATION(anfitriao.aplicacao()));
        // With a queue of automation dialog answers, those answers replace the GTK dialogs; only
        // one of the two optionals is ever filled.
        if (dialogos_) {
            if (respostas.fila_de_dialogos) {
                dialogos_de_automacao.emplace(*respostas.fila_de_dialogos);
            } else {
                dialogos_gtk.emplace([&anfitriao](std::string_view rotulo) { return anfitriao.janela(rotulo); });
            }
        }
        // These automation answers change process-wide settings before the services are installed
        // and the loop starts: the notice interval, the disk probe's answer, the NFS-e base, and
        // the repasse deadline.
        if (respostas.intervalo_avisos) definir_intervalo_avisos(*respostas.intervalo_avisos);
        if (respostas.disco) substituir_sonda_do_disco([resposta = *respostas.disco] { return resposta; });
        if (respostas.base_nfse) usar_api_nacional_de_teste(*respostas.base_nfse, respostas.raiz_nfse);
        if (respostas.prazo_do_repasse) {
            // Starts from the current deadlines and changes only repasse_painel, so every other
            // deadline keeps its value.
            Prazos prazos_de_teste = prazos();
            prazos_de_teste.repasse_painel = *respostas.prazo_do_repasse;
            trocar_prazos(prazos_de_teste);
        }
        Servicos servicos;
        servicos.credenciais = &credenciais_do_sistema();
        servicos.janelas = &anfitriao;
        servicos.notificacoes = notificacoes_gtk ? &*notificacoes_gtk : nullptr;
        // Automation dialogs win over GTK ones; the pointer is null when com_dialogos was never
        // called.
        servicos.dialogos = dialogos_de_automacao ? static_cast<Dialogos*>(&*dialogos_de_automacao)
                            : dialogos_gtk        ? static_cast<Dialogos*>(&*dialogos_gtk)
                                                  : nullptr;
        servicos.navegador = navegador_ ? &navegador_gtk : nullptr;
        servicos.lixeira = &lixeira_do_sistema();
        servicos.gerenciador_de_arquivos = &gerenciador_de_arquivos_do_sistema();
        instalar_servicos(servicos);

        // Blocks until the event loop ends.
        const int status = anfitriao.executar();
        // Tasks still running may look for a service after this point: they find none.
        instalar_servicos({});
        return status;
    }

private:
    void (*manipulador_)(Janelas&, std::string_view, EventoJanela) = nullptr;
    void (*gancho_)() = nullptr;
    void (*comandos_)(const ListasDeAcesso&, Requisicao, bool) = nullptr;
    bool notificacoes_ = false;
    bool dialogos_ = false;
    bool navegador_ = false;
};

}  // namespace

int executar(int argc, char** argv) {
    iniciar_http();                  // before any thread starts
    escolher_pintura_das_paginas();  // likewise: the web processes inherit the environment
    bool automacao = false;
    // Any argument other than --automacao, for example --help, prints the usage line and returns 2
    // before anything is built. Repeating --automacao is accepted.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argumento = argv[i];
        if (argumento == "--automacao") {
            automacao = true;
        } else {
            std::cerr << "uso: " << argv[0] << " [--automacao]\n";
            return 2;
        }
    }

    Construtor construtor;                                       // 1. the host's builder
    construtor.evento_de_janela(fechar_janelas_ao_fechar_main);  // 2. window events
    construtor.com_notificacoes();                               // 3. desktop notifications
    construtor.ao_iniciar(iniciar_avisos);                       // 4. set-up hook
    construtor.com_dialogos();                                   // 5. native file dialogs
    construtor.com_navegador();                                  // 6. URL opener
    construtor.comandos(despachar_comando);                      // 7. the one command handler

    // 8. The application context, on a thread of its own with an 8 MiB stack.
    std::optional<ContextoAplicacao> contexto;
    try {
        // `contexto` is filled only when montar_contexto returns; a thrown failure is caught below
        // and becomes status 101.
        executar_em_linha_propria(PILHA_DO_CONTEXTO, [&contexto] { contexto.emplace(montar_contexto()); });
    } catch (const std::exception& falha) {
        std::cerr << "erro ao montar a configuração do Ruzud: " << falha.what() << "\n";
        return FALHA_AO_INICIAR;
    }

    // 9. Build the application and run the event loop on this, the main, thread.
    try {
        return construtor.executar(*contexto, automacao);
    } catch (const std::exception& falha) {
        std::cerr << "erro ao iniciar o Ruzud: " << falha.what() << "\n";
        return FALHA_AO_INICIAR;
    }
}

}  // namespace quintara
