#include "host/dialogos_automacao.hpp"

#include "comum/arquivo.hpp"
#include "comum/erro.hpp"
#include "comum/json.hpp"

#include <cerrno>

namespace quintara {

namespace {

// The queue's first line; the rest is written back without it.
std::string tirar_primeira_resposta(const std::filesystem::path& fila) {
    std::error_code erro;
    if (!std::filesystem::exists(fila, erro)) throw Erro("A fila de respostas dos diálogos não existe.");
    const std::string conteudo = ler_arquivo_inteiro(fila);
    const std::size_t fim = conteudo.find('\n');
    if (conteudo.find_first_not_of(" \t\r\n") == std::string::npos) {
        throw Erro("A fila de respostas dos diálogos está vazia.");
    }
    const std::string linha = conteudo.substr(0, fim);
    gravar_atomico(fila, fim == std::string::npos ? std::string() : conteudo.substr(fim + 1));
    return linha;
}

}  // namespace

std::optional<std::filesystem::path> DialogosDeAutomacao::escolher_pasta(const std::string&) {
    const std::lock_guard<std::mutex> vez(vez_);
    const std::string linha = tirar_primeira_resposta(fila_);
    const auto resposta = ler_json_estrito(linha);
    if (resposta && resposta->is_null()) return std::nullopt;
    if (resposta && resposta->is_string() && !resposta->get_ref<const std::string&>().empty()) {
        return std::filesystem::path(resposta->get<std::string>());
    }
    if (resposta && resposta->is_object() && resposta->size() == 1 && resposta->contains("erro") &&
        (*resposta)["erro"].is_string()) {
        throw Erro((*resposta)["erro"].get<std::string>());
    }
    throw Erro("Resposta de diálogo inválida na fila: " + linha);
}

}  // namespace quintara
