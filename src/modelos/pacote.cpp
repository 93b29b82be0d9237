#include "modelos/pacote.hpp"

#include <algorithm>
#include <array>

namespace quintara {

namespace {

// The values of an object's listed members, in the order listed, each nullopt when absent; nullopt
// unless the text is one object that writes each listed key at most once. Other members are
// skipped unread, whatever they hold.
template <std::size_t N>
std::optional<std::array<std::optional<std::string_view>, N>> listados(std::string_view texto,
                                                                      const std::array<std::string_view, N>& chaves) {
    const auto membros = membros_json(texto);
    if (!membros) return std::nullopt;
    std::array<std::optional<std::string_view>, N> valores;
    for (const auto& [chave, valor] : *membros) {
        const auto achada = std::find(chaves.begin(), chaves.end(), chave);
        if (achada == chaves.end()) continue;
        auto& lugar = valores[static_cast<std::size_t>(achada - chaves.begin())];
        if (lugar) return std::nullopt;
        lugar = valor;
    }
    return valores;
}

// The text a member holds: absent gives `padrao` (nullopt for a required member), and a value that
// is not text makes the record unreadable.
bool ler_texto(std::optional<std::string_view> escrito, std::optional<std::string> padrao, std::string& destino) {
    if (!escrito) {
        if (!padrao) return false;
        destino = std::move(*padrao);
        return true;
    }
    auto valor = ler_json_estrito(*escrito);
    if (!valor || !valor->is_string()) return false;
    destino = std::move(valor->get_ref<std::string&>());
    return true;
}

std::optional<Modelo> ler_modelo(std::string_view texto) {
    static constexpr std::array<std::string_view, 5> CHAVES = {"id", "titulo", "base", "nota", "texto"};
    const auto membros = listados(texto, CHAVES);
    if (!membros) return std::nullopt;
    const auto& [id, titulo, base, nota, corpo] = *membros;
    Modelo modelo;
    const bool lido = ler_texto(id, std::nullopt, modelo.id) && ler_texto(titulo, std::nullopt, modelo.titulo) &&
                      ler_texto(base, "", modelo.base) && ler_texto(nota, "", modelo.nota) &&
                      ler_texto(corpo, "", modelo.texto);
    if (!lido) return std::nullopt;
    return modelo;
}

}  // namespace

std::optional<Pacote> ler_pacote_do_texto(std::string_view texto) {
    static constexpr std::array<std::string_view, 2> CHAVES = {"versao", "modelos"};
    const auto membros = listados(texto, CHAVES);
    if (!membros) return std::nullopt;
    const auto& [versao, modelos] = *membros;
    Pacote pacote;
    if (!ler_texto(versao, "", pacote.versao)) return std::nullopt;
    if (!modelos) return pacote;
    const auto elementos = elementos_json(*modelos);
    if (!elementos) return std::nullopt;
    for (const std::string_view elemento : *elementos) {
        auto modelo = ler_modelo(elemento);
        if (!modelo) return std::nullopt;
        pacote.modelos.push_back(std::move(*modelo));
    }
    return pacote;
}

Json modelo_em_json(const Modelo& modelo) {
    Json json = Json::object();
    json["id"] = modelo.id;
    json["titulo"] = modelo.titulo;
    json["base"] = modelo.base;
    json["nota"] = modelo.nota;
    json["texto"] = modelo.texto;
    return json;
}

std::string escrever_pacote(const Pacote& pacote) {
    Json json = Json::object();
    json["versao"] = pacote.versao;
    json["modelos"] = Json::array();
    for (const Modelo& modelo : pacote.modelos) json["modelos"].push_back(modelo_em_json(modelo));
    return escrever_json(json);
}

}  // namespace quintara
