/*
 * Turns the platform's JSON arrays into lists of patients and professionals, keeping only elements
 * whose required members are strings. texto pulls one string member out of an object, ler_lista
 * runs a per-element reader over an array and keeps what it accepts in order, and each public
 * reader supplies the lambda that builds one output object.
 */
#include "painel/cadastro.hpp"

#include <optional>
#include <string>

namespace quintara {

namespace {

// The member `nome` of an object when it holds text; values are copied as they are.
std::optional<std::string> texto(const Json& elemento, const char* nome) {
    if (!elemento.is_object()) return std::nullopt;
    const auto membro = elemento.find(nome);
    if (membro == elemento.end() || !membro->is_string()) return std::nullopt;
    return membro->get<std::string>();
}

// Ler maps one element to an optional Json, and a nullopt drops that element, so
// [{"id":"a","nome":"B"}, 5] yields a list of one item.
template <class Ler>
Json ler_lista(const Json& valor, Ler ler) {
    Json lista = Json::array();
    if (!valor.is_array()) return lista;
    for (const Json& elemento : valor) {
        if (auto item = ler(elemento)) lista.push_back(std::move(*item));
    }
    return lista;
}

}  // namespace

Json ler_pacientes_painel(const Json& valor) {
    return ler_lista(valor, [](const Json& elemento) -> std::optional<Json> {
        auto id = texto(elemento, "id");
        auto nome = texto(elemento, "nome");
        if (!id || !nome) return std::nullopt;
        Json paciente = Json::object();
        paciente["id"] = std::move(*id);
        paciente["nome"] = std::move(*nome);
        // A missing or non-string birth date still keeps the patient, with null in its place.
        paciente["data_nascimento"] = json_ou_nulo(texto(elemento, "data_nascimento"));
        return paciente;
    });
}

Json ler_profissionais_painel(const Json& valor) {
    return ler_lista(valor, [](const Json& elemento) -> std::optional<Json> {
        auto id = texto(elemento, "id");
        auto nome = texto(elemento, "nome_exibicao");
        if (!id || !nome) return std::nullopt;
        Json profissional = Json::object();
        profissional["id"] = std::move(*id);
        profissional["nome"] = std::move(*nome);
        return profissional;
    });
}

}  // namespace quintara
