// Fuzz target of the JSON readers: the strict reader, the reader of platform replies, the
// member-by-member readers and the template package, with the values they give copied, sorted,
// written and compared. Inputs up to a megabyte reach depths far beyond the readers' limit.
//
// Oracles, besides the sanitizers and the stack: the strict reader takes nothing the reply reader
// refuses, and both give the same value; what the reply reader takes, the library's own reader
// takes too, as the same value, and so it reads the sorted compact form written of it, which the
// strict reader reads back to the same value and the same text; an object read is also one the
// member walker takes, and the last member of each key holds what the library's value holds.

#include "comum/json.hpp"
#include "modelos/pacote.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

void exigir(bool condicao) {
    if (!condicao) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    using namespace quintara;
    const std::string_view texto(reinterpret_cast<const char*>(dados), tamanho);

    const auto resposta = ler_json_de_resposta(texto);
    const auto estrito = ler_json_estrito(texto);
    if (estrito) exigir(resposta && *resposta == *estrito);
    exigir(ler_json_estrito(texto, PROFUNDIDADE_DOS_ARGUMENTOS).has_value() >= estrito.has_value());

    if (resposta) {
        const Json copia = *resposta;
        exigir(copia == *resposta);
        const Json ordenado = ordenar_chaves(copia);
        const std::string compacto = ordenado.dump();
        const auto relido = ler_json_estrito(compacto);
        exigir(relido && *relido == ordenado && relido->dump() == compacto);
        (void)escrever_json(*resposta);
        // The library's own reader, into objects that keep no order, sees the same value.
        nlohmann::json biblioteca;
        try {
            biblioteca = nlohmann::json::parse(texto);
            exigir(biblioteca == nlohmann::json::parse(compacto));
        } catch (const nlohmann::json::exception&) {
            std::abort();
        }

        if (resposta->is_object()) {
            const auto membros = membros_json(texto);
            exigir(membros.has_value());
            std::unordered_map<std::string, std::string_view> ultimos;
            for (const auto& [chave, valor] : *membros) ultimos[chave] = valor;
            exigir(ultimos.size() == resposta->size());
            for (const auto& [chave, valor] : ultimos) {
                const auto lido = ler_json_de_resposta(valor);
                exigir(lido && nlohmann::json::parse(lido->dump()) == biblioteca.at(chave));
            }
        }
        if (resposta->is_array()) exigir(elementos_json(texto).has_value());
    }
    (void)ler_pacote_do_texto(texto);
    return 0;
}
