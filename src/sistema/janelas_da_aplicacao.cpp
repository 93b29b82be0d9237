#include "sistema/janelas_da_aplicacao.hpp"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <exception>

namespace quintara {

std::string rotulo_janela_documento(std::string_view caminho) {
    std::array<unsigned char, crypto_hash_sha256_BYTES> resumo{};
    crypto_hash_sha256(resumo.data(), reinterpret_cast<const unsigned char*>(caminho.data()), caminho.size());
    static constexpr char hex[] = "0123456789abcdef";
    std::string rotulo(PREFIXO_DOCUMENTO);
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

void fechar_janelas_documento(Janelas& janelas) {
    for (const std::string& rotulo : janelas.rotulos()) {
        if (!rotulo.starts_with(PREFIXO_DOCUMENTO)) continue;
        try {
            janelas.fechar(rotulo);
        } catch (const std::exception&) {
            // Already gone or refusing: the remaining windows are still asked.
        }
    }
}

}  // namespace quintara
