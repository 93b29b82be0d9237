#include "host/automacao.hpp"

#include <cstdlib>
#include <string_view>

namespace quintara {

namespace {

// The variable `nome` as a positive number of seconds under a day; none when unset or not one.
std::optional<std::chrono::milliseconds> segundos(const char* nome) {
    const char* texto = std::getenv(nome);
    if (!texto) return std::nullopt;
    char* fim = nullptr;
    const double valor = std::strtod(texto, &fim);
    if (fim == texto || *fim != '\0' || !(valor > 0 && valor < 86400)) return std::nullopt;
    return std::chrono::milliseconds(static_cast<long long>(valor * 1000));
}

}  // namespace

RespostasDeAutomacao respostas_de_automacao(bool automacao) {
    RespostasDeAutomacao respostas;
    if (!automacao) return respostas;
    if (const char* fila = std::getenv("COFRE_AUTOMACAO_DIALOGOS"); fila && *fila) respostas.fila_de_dialogos = fila;
    if (const char* pdf = std::getenv("COFRE_AUTOMACAO_IMPRESSAO"); pdf && *pdf) respostas.impressao = pdf;
    if (const char* dialogo = std::getenv("COFRE_AUTOMACAO_DIALOGO_DE_IMPRESSAO")) {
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
    if (!automacao || respostas.dialogo_de_impressao) return {};
    if (respostas.impressao) return {.modo = Modo::arquivo, .arquivo = *respostas.impressao};
    return {.modo = Modo::nenhuma, .arquivo = {}};
}

}  // namespace quintara
