/*
 * Turns the COFRE_AUTOMACAO_* environment variables into a RespostasDeAutomacao, but only for an
 * automated run. impressao_das_paginas then uses those answers to decide where a page's print call
 * goes.
 */
#include "host/automacao.hpp"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace quintara {

namespace {

// The variable `nome` as a positive number of seconds under a day, with a point before any
// fraction whatever the user's locale (GTK has set it by now); none when unset or not one.
std::optional<std::chrono::milliseconds> segundos(const char* nome) {
    const char* texto = std::getenv(nome);
    if (!texto) return std::nullopt;
    const char* const fim_do_texto = texto + std::strlen(texto);
    double valor = 0;
    // from_chars ignores the locale and must consume the whole text. "2.5" gives 2500 ms; "2,5"
    // and "2s" give none. The range check also rejects 0, negatives, 86400 and NaN, because a NaN
    // fails `valor > 0`.
    const auto [fim, erro] = std::from_chars(texto, fim_do_texto, valor);
    if (erro != std::errc{} || fim != fim_do_texto || !(valor > 0 && valor < 86400)) return std::nullopt;
    return std::chrono::milliseconds(static_cast<long long>(valor * 1000));
}

}  // namespace

RespostasDeAutomacao respostas_de_automacao(bool automacao) {
    RespostasDeAutomacao respostas;
    if (!automacao) return respostas;
    // An empty value counts as unset for the queue, the PDF, the NFS-e base and its root. For the
    // disk, an empty value is kept.
    if (const char* fila = std::getenv("COFRE_AUTOMACAO_DIALOGOS"); fila && *fila) respostas.fila_de_dialogos = fila;
    if (const char* pdf = std::getenv("COFRE_AUTOMACAO_IMPRESSAO"); pdf && *pdf) respostas.impressao = pdf;
    if (const char* dialogo = std::getenv("COFRE_AUTOMACAO_DIALOGO_DE_IMPRESSAO")) {
        // Only the exact text "1" asks for the dialog. Any other value that is set, such as "yes",
        // turns it off.
        respostas.dialogo_de_impressao = std::string_view(dialogo) == "1";
    }
    if (const char* disco = std::getenv("COFRE_AUTOMACAO_DISCO")) respostas.disco = disco;
    respostas.intervalo_avisos = segundos("COFRE_AUTOMACAO_AVISOS_S");
    respostas.prazo_do_salvar_ao_fechar = segundos("COFRE_AUTOMACAO_SALVAR_AO_FECHAR_S");
    respostas.prazo_do_repasse = segundos("COFRE_AUTOMACAO_REPASSE_S");
    respostas.espera_das_teclas_retidas = segundos("COFRE_AUTOMACAO_TECLAS_RETIDAS_S");
    if (const char* base = std::getenv("COFRE_AUTOMACAO_NFSE_BASE"); base && *base) respostas.base_nfse = base;
    if (const char* raiz = std::getenv("COFRE_AUTOMACAO_NFSE_CA"); raiz && *raiz) respostas.raiz_nfse = raiz;
    return respostas;
}

ImpressaoDasPaginas impressao_das_paginas(bool automacao, const RespostasDeAutomacao& respostas) {
    using Modo = ImpressaoDasPaginas::Modo;
    // A person, or an automated run that asked for the dialog, gets the default-constructed value.
    if (!automacao || respostas.dialogo_de_impressao) return {};
    if (respostas.impressao) return {.modo = Modo::arquivo, .arquivo = *respostas.impressao};
    // An automated run with no PDF named prints nowhere.
    return {.modo = Modo::nenhuma, .arquivo = {}};
}

}  // namespace quintara
