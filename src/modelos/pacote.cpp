#include "modelos/pacote.hpp"

namespace quintara {

namespace {

// The text under `chave`: absent gives `padrao` (nullopt for a required member), and a value
// that is not text makes the record unreadable.
bool ler_texto(const Json& objeto, const char* chave, std::optional<std::string> padrao, std::string& destino) {
    const auto membro = objeto.find(chave);
    if (membro == objeto.end()) {
        if (!padrao) return false;
        destino = std::move(*padrao);
        return true;
    }
    if (!membro->is_string()) return false;
    destino = membro->get<std::string>();
    return true;
}

std::optional<Modelo> ler_modelo(const Json& valor) {
    if (!valor.is_object()) return std::nullopt;
    Modelo modelo;
    const bool lido = ler_texto(valor, "id", std::nullopt, modelo.id) &&
                      ler_texto(valor, "titulo", std::nullopt, modelo.titulo) &&
                      ler_texto(valor, "base", "", modelo.base) && ler_texto(valor, "nota", "", modelo.nota) &&
                      ler_texto(valor, "texto", "", modelo.texto);
    if (!lido) return std::nullopt;
    return modelo;
}

}  // namespace

std::optional<Pacote> ler_pacote(const Json& valor) {
    if (!valor.is_object()) return std::nullopt;
    Pacote pacote;
    if (!ler_texto(valor, "versao", "", pacote.versao)) return std::nullopt;
    const auto modelos = valor.find("modelos");
    if (modelos == valor.end()) return pacote;
    if (!modelos->is_array()) return std::nullopt;
    for (const Json& elemento : *modelos) {
        auto modelo = ler_modelo(elemento);
        if (!modelo) return std::nullopt;
        pacote.modelos.push_back(std::move(*modelo));
    }
    return pacote;
}

std::optional<Pacote> ler_pacote_do_texto(std::string_view texto) {
    const auto valor = ler_json_estrito(texto);
    if (!valor) return std::nullopt;
    return ler_pacote(*valor);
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
