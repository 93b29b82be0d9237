#include "comum/json.hpp"

#include <set>
#include <vector>

namespace quintara {

namespace {

bool comeca_com_bom(std::string_view texto) {
    return texto.size() >= 3 && static_cast<unsigned char>(texto[0]) == 0xEF &&
           static_cast<unsigned char>(texto[1]) == 0xBB &&
           static_cast<unsigned char>(texto[2]) == 0xBF;
}

}  // namespace

std::optional<Json> ler_json_estrito(std::string_view texto) {
    // The parser skips a byte-order mark on its own; a file that starts with one is refused.
    if (comeca_com_bom(texto)) return std::nullopt;

    // One set of keys per open object; a key seen twice in the same object fails the parse.
    std::vector<std::set<std::string>> chaves_abertas;
    bool duplicada = false;
    auto observar = [&](int /*profundidade*/, Json::parse_event_t evento, Json& valor) {
        switch (evento) {
            case Json::parse_event_t::object_start:
                chaves_abertas.emplace_back();
                break;
            case Json::parse_event_t::object_end:
                if (!chaves_abertas.empty()) chaves_abertas.pop_back();
                break;
            case Json::parse_event_t::key:
                if (!chaves_abertas.empty() &&
                    !chaves_abertas.back().insert(valor.get<std::string>()).second) {
                    duplicada = true;
                }
                break;
            default:
                break;
        }
        return true;
    };
    try {
        Json valor = Json::parse(texto.begin(), texto.end(), observar, true, false);
        if (duplicada) return std::nullopt;
        return valor;
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

std::string escrever_json(const Json& valor) {
    return valor.dump(2, ' ', false, Json::error_handler_t::strict);
}

std::string descrever_tipo_json(const Json& valor) {
    switch (valor.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return std::string("boolean `") + (valor.get<bool>() ? "true" : "false") + "`";
        case Json::value_t::string: return "string " + valor.dump();
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "integer `" + valor.dump() + "`";
        case Json::value_t::number_float: return "floating point `" + valor.dump() + "`";
        case Json::value_t::object: return "map";
        case Json::value_t::array: return "sequence";
        default: return "value";
    }
}

}  // namespace quintara
