/*
 * Reads a command's arguments by key and checks each one's type, turning every mismatch into one
 * Erro through falhar. Every reader goes through procurar, which refuses a bytes body or a body
 * that is not an object. exigir adds the missing-key error, and validar runs the declared readers
 * in order.
 */
#include "comum/argumentos.hpp"

namespace quintara {

namespace {

// Example: a number where a string was wanted gives "invalid type: <description>, expected a
// string".
std::string tipo_errado(const Json& valor, std::string_view esperado) {
    return "invalid type: " + descrever_tipo_json(valor) + ", expected " + std::string(esperado);
}

}  // namespace

void Argumentos::falhar(std::string_view chave, const std::string& motivo) const {
    throw Erro("invalid args `" + std::string(chave) + "` for command `" + std::string(comando_) + "`: " + motivo);
}

const Json* Argumentos::procurar(std::string_view chave) const {
    const Json* objeto = std::get_if<Json>(&corpo_);
    // Any key read on a bytes body fails, even an optional one.
    if (!objeto) {
        falhar(chave, "command " + std::string(comando_) + " expected a value for key " + std::string(chave) +
                          " but the IPC call used a bytes payload");
    }
    if (!objeto->is_object()) falhar(chave, tipo_errado(*objeto, "a map"));
    const auto achado = objeto->find(chave);
    // Null counts as a found value here; each reader decides whether null is allowed.
    return achado == objeto->end() ? nullptr : &*achado;
}

const Json& Argumentos::exigir(std::string_view chave) const {
    const Json* valor = procurar(chave);
    if (!valor) {
        falhar(chave, "command " + std::string(comando_) + " missing required key " + std::string(chave));
    }
    return *valor;
}

std::string Argumentos::texto(std::string_view chave) const {
    const Json& valor = exigir(chave);
    if (!valor.is_string()) falhar(chave, tipo_errado(valor, "a string"));
    return valor.get<std::string>();
}

std::optional<std::string> Argumentos::texto_opcional(std::string_view chave) const {
    const Json* valor = procurar(chave);
    // Absent and null both give nullopt; any other value that is not a string fails.
    if (!valor || valor->is_null()) return std::nullopt;
    if (!valor->is_string()) falhar(chave, tipo_errado(*valor, "a string"));
    return valor->get<std::string>();
}

bool Argumentos::flag(std::string_view chave) const {
    const Json& valor = exigir(chave);
    if (!valor.is_boolean()) falhar(chave, tipo_errado(valor, "a boolean"));
    return valor.get<bool>();
}

bool Argumentos::flag_opcional(std::string_view chave) const {
    // An absent key gives false without being read. A present null or non-boolean fails in flag.
    return procurar(chave) != nullptr && flag(chave);
}

std::uint8_t Argumentos::numero_pequeno(std::string_view chave) const {
    const Json& valor = exigir(chave);
    if (!valor.is_number_integer()) falhar(chave, tipo_errado(valor, "u8"));
    // The range is checked on the sign the value is stored with: 300 fails the unsigned test, -1
    // fails the signed one, and 200 passes either way.
    const bool cabe = valor.is_number_unsigned() ? valor.get<std::uint64_t>() <= 255
                                                 : valor.get<std::int64_t>() >= 0 && valor.get<std::int64_t>() <= 255;
    if (!cabe) falhar(chave, "invalid value: " + descrever_tipo_json(valor) + ", expected u8");
    // Reading through int64 is exact here, since the value is already known to be 0 to 255.
    return static_cast<std::uint8_t>(valor.get<std::int64_t>());
}

Json Argumentos::valor_json(std::string_view chave) const {
    // Only presence is checked, so null is accepted.
    return exigir(chave);
}

Json Argumentos::pedido(std::string_view chave) const {
    const Json& valor = exigir(chave);
    if (!valor.is_object()) falhar(chave, tipo_errado(valor, "struct Pedido"));
    // metodo and caminho must be present strings. tipo and corpo may be absent or null, but must
    // be strings when given. The object is returned whole, with any other fields.
    for (const char* campo : {"metodo", "caminho"}) {
        const auto achado = valor.find(campo);
        if (achado == valor.end()) falhar(chave, std::string("missing field `") + campo + "`");
        if (!achado->is_string()) falhar(chave, tipo_errado(*achado, "a string"));
    }
    for (const char* campo : {"tipo", "corpo"}) {
        const auto achado = valor.find(campo);
        if (achado != valor.end() && !achado->is_null() && !achado->is_string()) {
            falhar(chave, tipo_errado(*achado, "a string"));
        }
    }
    return valor;
}

std::optional<std::string> Argumentos::cabecalho(std::string_view nome) const {
    const auto achado = cabecalhos_.find(nome);
    if (achado == cabecalhos_.end()) return std::nullopt;
    return achado->second;
}

void Argumentos::validar(const std::vector<ArgumentoDeclarado>& declarados) const {
    for (const auto& [chave, tipo] : declarados) {
        switch (tipo) {
            // Each reader is called only for its check and its value is dropped, so the error
            // reported is the first failing declaration in list order.
            case TipoArgumento::texto: texto(chave); break;
            case TipoArgumento::texto_opcional: texto_opcional(chave); break;
            case TipoArgumento::flag: flag(chave); break;
            case TipoArgumento::flag_opcional: flag_opcional(chave); break;
            case TipoArgumento::numero_pequeno: numero_pequeno(chave); break;
            case TipoArgumento::valor_json: valor_json(chave); break;
            case TipoArgumento::pedido: pedido(chave); break;
        }
    }
}

}  // namespace quintara
