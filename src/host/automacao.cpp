#include "host/automacao.hpp"

#include <cstdlib>
#include <string_view>

namespace quintara {

RespostasDeAutomacao respostas_de_automacao(bool automacao) {
    RespostasDeAutomacao respostas;
    if (!automacao) return respostas;
    if (const char* fila = std::getenv("COFRE_AUTOMACAO_DIALOGOS"); fila && *fila) respostas.fila_de_dialogos = fila;
    if (const char* pdf = std::getenv("COFRE_AUTOMACAO_IMPRESSAO"); pdf && *pdf) respostas.impressao = pdf;
    if (const char* dialogo = std::getenv("COFRE_AUTOMACAO_DIALOGO_DE_IMPRESSAO")) {
        respostas.dialogo_de_impressao = std::string_view(dialogo) == "1";
    }
    if (const char* disco = std::getenv("COFRE_AUTOMACAO_DISCO")) respostas.disco = disco;
    if (const char* segundos = std::getenv("COFRE_AUTOMACAO_AVISOS_S")) {
        char* fim = nullptr;
        const double valor = std::strtod(segundos, &fim);
        if (fim != segundos && *fim == '\0' && valor > 0 && valor < 86400) {
            respostas.intervalo_avisos = std::chrono::milliseconds(static_cast<long long>(valor * 1000));
        }
    }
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
