/*
 * Names the application's windows and drives them as groups through the Janelas interface. The
 * closing helpers take a snapshot of rotulos(), ask each chosen window to close, then poll
 * rotulos() until the asked ones are gone or a deadline passes. The two entry points at the end
 * read the window facility from the installed services and swallow every std::exception.
 */
#include "sistema/janelas_da_aplicacao.hpp"

#include "sistema/servicos.hpp"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <exception>
#include <thread>

namespace quintara {

std::string rotulo_janela_documento(std::string_view caminho) {
    std::array<unsigned char, crypto_hash_sha256_BYTES> resumo{};
    crypto_hash_sha256(resumo.data(), reinterpret_cast<const unsigned char*>(caminho.data()), caminho.size());
    static constexpr char hex[] = "0123456789abcdef";
    std::string rotulo(PREFIXO_DOCUMENTO);
    // Eight digest bytes at two hex digits each give the 16 digits after the prefix; a first byte
    // 0xA3, for example, appends "a3".
    for (std::size_t i = 0; i < 8; ++i) {
        rotulo += hex[resumo[i] >> 4];
        rotulo += hex[resumo[i] & 0x0F];
    }
    return rotulo;
}

std::optional<JanelaAberta> achar_janela(Janelas& janelas, std::string_view rotulo) {
    const auto rotulos = janelas.rotulos();
    if (std::find(rotulos.begin(), rotulos.end(), rotulo) == rotulos.end()) return std::nullopt;
    return JanelaAberta(janelas, std::string(rotulo));
}

std::vector<std::string> pedir_que_fechem(Janelas& janelas, const std::vector<std::string>& rotulos) {
    std::vector<std::string> pedidas;
    for (const std::string& rotulo : rotulos) {
        try {
            janelas.fechar(rotulo);
            pedidas.push_back(rotulo);
        } catch (const std::exception&) {
            // Already gone or refusing: the remaining windows are still asked.
        }
    }
    return pedidas;
}

std::vector<std::string> fechar_janelas_documento(Janelas& janelas) {
    std::vector<std::string> documentos = janelas.rotulos();
    // Keeps only labels beginning with "doc-", so "main" and "painel" are never asked to close
    // here.
    std::erase_if(documentos, [](const std::string& rotulo) { return !rotulo.starts_with(PREFIXO_DOCUMENTO); });
    return pedir_que_fechem(janelas, documentos);
}

bool esperar_fecharem(Janelas& janelas, const std::vector<std::string>& rotulos, std::chrono::milliseconds limite) {
    const auto fim = std::chrono::steady_clock::now() + limite;
    for (;;) {
        const std::vector<std::string> abertas = janelas.rotulos();
        const bool alguma = std::any_of(rotulos.begin(), rotulos.end(), [&](const std::string& rotulo) {
            return std::find(abertas.begin(), abertas.end(), rotulo) != abertas.end();
        });
        if (!alguma) return true;
        if (std::chrono::steady_clock::now() >= fim) return false;
        // Polls every 20 ms, so with PRAZO_PARA_FECHAR of 3000 ms it lists the windows about 150
        // times before answering false.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void fechar_documentos_e_esperar() {
    try {
        Janelas* janelas = servicos().janelas;
        if (!janelas) return;
        // Only the labels whose fechar call succeeded are waited on, so a window that refused the
        // request cannot run out the deadline.
        esperar_fecharem(*janelas, fechar_janelas_documento(*janelas), PRAZO_PARA_FECHAR);
    } catch (const std::exception&) {
    }
}

void cancelar_saidas_do_cofre() {
    try {
        Janelas* janelas = servicos().janelas;
        if (!janelas) return;
        for (const std::string& rotulo : janelas->rotulos()) {
            // The panel window matches neither test, so its dialogs are left open.
            const bool do_cofre = rotulo == ROTULO_PRINCIPAL || rotulo.starts_with(PREFIXO_DOCUMENTO);
            if (do_cofre) janelas->cancelar_saidas(rotulo);
        }
    } catch (const std::exception&) {
    }
}

}  // namespace quintara
