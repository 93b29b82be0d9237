#pragma once
// What an automated test may answer in place of the user and of the system. Read from the
// environment only when the program was started with --automacao; otherwise none of it exists.

#include "host/impressao.hpp"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace quintara {

struct RespostasDeAutomacao {
    // COFRE_AUTOMACAO_DIALOGOS: the file and folder dialogs' answers, one a line; without it the
    // system's own dialogs open, for a test to answer with real keys.
    std::optional<std::filesystem::path> fila_de_dialogos;
    std::optional<std::string> disco;                       // COFRE_AUTOMACAO_DISCO
    // COFRE_AUTOMACAO_AVISOS_S: seconds between reminder passes (a positive number), so that a
    // test sees several passes.
    std::optional<std::chrono::milliseconds> intervalo_avisos;
    // COFRE_AUTOMACAO_SALVAR_AO_FECHAR_S: seconds a closing window waits for its page to save (a
    // positive number), in place of PRAZO_DO_SALVAR_AO_FECHAR, so that a test can hold a page's
    // closing save until another window has gone, however slow the machine.
    std::optional<std::chrono::milliseconds> prazo_do_salvar_ao_fechar;
    // COFRE_AUTOMACAO_REPASSE_S: seconds one request of the panel window may take through the core
    // (a positive number), in place of its usual deadline, so that a test can hold the platform's
    // answer across the steps it types meanwhile, however slow the machine.
    std::optional<std::chrono::milliseconds> prazo_do_repasse;
    // COFRE_AUTOMACAO_TECLAS_RETIDAS_S: seconds the keys typed after a paste from another program
    // wait behind it at most (a positive number), in place of ESPERA_DAS_TECLAS_RETIDAS, so that a
    // test sees them go on once the paste has reached the page, well before the deadline would
    // have let them go.
    std::optional<std::chrono::milliseconds> espera_das_teclas_retidas;
    // COFRE_AUTOMACAO_IMPRESSAO: the PDF file every print writes to, without a dialog.
    std::optional<std::filesystem::path> impressao;
    // COFRE_AUTOMACAO_DIALOGO_DE_IMPRESSAO=1: the print dialog as a person gets it, where WebKit
    // ignores the print call of a page controlled by automation.
    bool dialogo_de_impressao = false;
    // COFRE_AUTOMACAO_NFSE_BASE: a stand-in national NFS-e API's whole base address (scheme, host,
    // port, the path ending "/SefinNacional") in place of both real ones; COFRE_AUTOMACAO_NFSE_CA:
    // a PEM root trusted for it besides the system's. Server verification stays on.
    std::optional<std::string> base_nfse;
    std::optional<std::filesystem::path> raiz_nfse;
};

RespostasDeAutomacao respostas_de_automacao(bool automacao);

// Where a page's print call goes: a person always gets the print dialog; an automated run, the
// dialog when asked for, else the PDF file when one is named, else nowhere.
ImpressaoDasPaginas impressao_das_paginas(bool automacao, const RespostasDeAutomacao& respostas);

}  // namespace quintara
