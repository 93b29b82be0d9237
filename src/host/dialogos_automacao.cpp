/*
 * Answers the file dialogs of an automated run from a queue file. Each call takes the mutex,
 * removes the file's first line, parses it as strict JSON, and maps it to a cancel (null), a path
 * (a non-empty string) or a thrown Erro. escolher_arquivos takes an array instead, each item a
 * path or an error entry.
 */
#include "host/dialogos_automacao.hpp"

#include "comum/arquivo.hpp"
#include "comum/erro.hpp"
#include "comum/json.hpp"

#include <cerrno>

namespace quintara {

namespace {

// The queue's first line; the rest is written back without it.
std::string tirar_primeira_resposta(const std::filesystem::path& fila) {
    // The error_code overload keeps exists from throwing; a failure to check counts as missing.
    std::error_code erro;
    if (!std::filesystem::exists(fila, erro)) throw Erro("A fila de respostas dos diálogos não existe.");
    const std::string conteudo = ler_arquivo_inteiro(fila);
    const std::size_t fim = conteudo.find('\n');
    // A file of only whitespace, such as "\n\n", is empty. If the first line is blank but later
    // lines are not, the blank line is still taken.
    if (conteudo.find_first_not_of(" \t\r\n") == std::string::npos) {
        throw Erro("A fila de respostas dos diálogos está vazia.");
    }
    const std::string linha = conteudo.substr(0, fim);
    // The rest is written back before parsing. For "null\n\"/a\"\n" the call gets "null" and the
    // file keeps "\"/a\"\n". A last line without a newline leaves the file empty.
    gravar_atomico(fila, fim == std::string::npos ? std::string() : conteudo.substr(fim + 1));
    return linha;
}

// {"erro": "sentence"}: the sentence.
std::optional<std::string> erro_de(const Json& valor) {
    // The object must have exactly one key. {"erro": "x", "y": 1} is not an error answer.
    if (valor.is_object() && valor.size() == 1 && valor.contains("erro") && valor["erro"].is_string()) {
        return valor["erro"].get<std::string>();
    }
    return std::nullopt;
}

bool caminho(const Json& valor) {
    // An empty string is not a path, so "" falls to the invalid-answer failure.
    return valor.is_string() && !valor.get_ref<const std::string&>().empty();
}

}  // namespace

std::optional<std::filesystem::path> DialogosDeAutomacao::escolher_pasta(std::string_view, const std::string&) {
    return tirar_caminho();
}

std::optional<std::filesystem::path> DialogosDeAutomacao::abrir_arquivo(std::string_view, const FiltroDeArquivos&) {
    return tirar_caminho();
}

std::optional<std::filesystem::path> DialogosDeAutomacao::salvar_arquivo(std::string_view, const std::string&) {
    return tirar_caminho();
}

std::optional<std::filesystem::path> DialogosDeAutomacao::tirar_caminho() {
    // The lock covers both the read and the rewrite, so two dialogs on different threads never
    // take the same line.
    const std::lock_guard<std::mutex> vez(vez_);
    const std::string linha = tirar_primeira_resposta(fila_);
    const auto resposta = ler_json_estrito(linha);
    if (resposta && resposta->is_null()) return std::nullopt;
    if (resposta && caminho(*resposta)) return std::filesystem::path(resposta->get<std::string>());
    if (resposta) {
        if (auto erro = erro_de(*resposta)) throw Erro(*erro);
    }
    // A line that fails to parse, or parses to anything else, is reported with its text. The line
    // has already left the queue.
    throw Erro("Resposta de diálogo inválida na fila: " + linha);
}

std::optional<std::vector<ArquivoEscolhido>> DialogosDeAutomacao::escolher_arquivos(std::string_view,
                                                                                    const std::string&,
                                                                                    const FiltroDeArquivos&) {
    const std::lock_guard<std::mutex> vez(vez_);
    const std::string linha = tirar_primeira_resposta(fila_);
    const auto resposta = ler_json_estrito(linha);
    if (resposta && resposta->is_null()) return std::nullopt;
    // An empty array yields an empty list, not a cancel. A single item that is neither form
    // rejects the whole line.
    if (resposta && resposta->is_array()) {
        std::vector<ArquivoEscolhido> escolhidos;
        for (const Json& item : *resposta) {
            if (caminho(item)) {
                escolhidos.push_back({.caminho = item.get<std::string>(), .erro = {}});
            } else if (auto erro = erro_de(item)) {
                escolhidos.push_back({.caminho = {}, .erro = *erro});
            } else {
                throw Erro("Resposta de diálogo inválida na fila: " + linha);
            }
        }
        return escolhidos;
    }
    if (resposta) {
        if (auto erro = erro_de(*resposta)) throw Erro(*erro);
    }
    throw Erro("Resposta de diálogo inválida na fila: " + linha);
}

}  // namespace quintara
