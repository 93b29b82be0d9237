#include "comum/json.hpp"

#include <algorithm>
#include <set>
#include <vector>

namespace quintara {

namespace {

bool comeca_com_bom(std::string_view texto) {
    return texto.size() >= 3 && static_cast<unsigned char>(texto[0]) == 0xEF &&
           static_cast<unsigned char>(texto[1]) == 0xBB &&
           static_cast<unsigned char>(texto[2]) == 0xBF;
}

bool espaco_json(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool digito(char c) {
    return c >= '0' && c <= '9';
}

// Walks JSON text checking its syntax without building values, so that a value walked over can
// fail only by its syntax. Strings are checked by the strict reader itself.
class Trilha {
public:
    explicit Trilha(std::string_view texto) : texto_(texto) {}

    bool no_fim() const { return i_ == texto_.size(); }

    void pular_espacos() {
        while (i_ < texto_.size() && espaco_json(texto_[i_])) ++i_;
    }

    bool consumir(char c) {
        if (i_ >= texto_.size() || texto_[i_] != c) return false;
        ++i_;
        return true;
    }

    // A string, decoded.
    std::optional<std::string> texto() {
        const std::size_t inicio = i_;
        if (!consumir('"')) return std::nullopt;
        while (i_ < texto_.size() && texto_[i_] != '"') i_ += texto_[i_] == '\\' ? 2 : 1;
        if (!consumir('"')) return std::nullopt;
        const auto valor = ler_json_estrito(texto_.substr(inicio, i_ - inicio));
        if (!valor || !valor->is_string()) return std::nullopt;
        return valor->get<std::string>();
    }

    // A member's key, decoded, and the colon after it.
    std::optional<std::string> chave() {
        pular_espacos();
        auto chave = texto();
        pular_espacos();
        if (!chave || !consumir(':')) return std::nullopt;
        return chave;
    }

    // The text of the value that starts after any white space here, walked over.
    std::optional<std::string_view> valor() {
        pular_espacos();
        const std::size_t inicio = i_;
        if (!pular_valor()) return std::nullopt;
        return texto_.substr(inicio, i_ - inicio);
    }

private:
    // One value of any kind. Containers are walked with a stack of their closing characters
    // rather than by recursion, so that no depth of nesting can exhaust the call stack.
    bool pular_valor() {
        std::string fechamentos;
        for (;;) {
            pular_espacos();
            if (consumir('{')) {
                pular_espacos();
                if (!consumir('}')) {
                    fechamentos.push_back('}');
                    if (!chave()) return false;
                    continue;
                }
            } else if (consumir('[')) {
                pular_espacos();
                if (!consumir(']')) {
                    fechamentos.push_back(']');
                    continue;
                }
            } else if (!escalar()) {
                return false;
            }
            // A value ended: close the containers that end here, then on to the next element.
            for (;;) {
                if (fechamentos.empty()) return true;
                pular_espacos();
                if (consumir(fechamentos.back())) {
                    fechamentos.pop_back();
                    continue;
                }
                if (!consumir(',')) return false;
                if (fechamentos.back() == '}' && !chave()) return false;
                break;
            }
        }
    }

    bool escalar() {
        if (i_ < texto_.size() && texto_[i_] == '"') return texto().has_value();
        for (std::string_view literal : {"true", "false", "null"}) {
            if (texto_.substr(i_).starts_with(literal)) {
                i_ += literal.size();
                return true;
            }
        }
        return numero();
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?, never converted: no size is too large.
    bool numero() {
        consumir('-');
        if (!consumir('0') && !digitos()) return false;
        if (consumir('.') && !digitos()) return false;
        if (consumir('e') || consumir('E')) {
            if (!consumir('+')) consumir('-');
            if (!digitos()) return false;
        }
        return true;
    }

    bool digitos() {
        const std::size_t inicio = i_;
        while (i_ < texto_.size() && digito(texto_[i_])) ++i_;
        return i_ > inicio;
    }

    std::string_view texto_;
    std::size_t i_ = 0;
};

// Walks the one object or array that `texto` holds, handing each member or element to
// `ler_item`; false unless every item reads and only white space follows the container. A
// byte-order mark is neither white space nor a bracket, so it is refused like any other byte.
template <class LerItem>
bool percorrer(std::string_view texto, char abre, char fecha, LerItem ler_item) {
    Trilha trilha(texto);
    trilha.pular_espacos();
    if (!trilha.consumir(abre)) return false;
    trilha.pular_espacos();
    if (!trilha.consumir(fecha)) {
        do {
            trilha.pular_espacos();
            if (!ler_item(trilha)) return false;
            trilha.pular_espacos();
        } while (trilha.consumir(','));
        if (!trilha.consumir(fecha)) return false;
    }
    trilha.pular_espacos();
    return trilha.no_fim();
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
            case Json::parse_event_t::value:
                // The parser gives "-0" as a signed integer zero, which readers of unsigned
                // numbers would take for 0; it is the negative zero it is written as.
                if (valor.is_number_integer() && !valor.is_number_unsigned() && valor.get<std::int64_t>() == 0) {
                    valor = -0.0;
                }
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

std::optional<std::vector<MembroJson>> membros_json(std::string_view texto) {
    std::vector<MembroJson> membros;
    const bool lido = percorrer(texto, '{', '}', [&](Trilha& trilha) {
        auto chave = trilha.chave();
        if (!chave) return false;
        const auto valor = trilha.valor();
        if (!valor) return false;
        membros.push_back({std::move(*chave), *valor});
        return true;
    });
    if (!lido) return std::nullopt;
    return membros;
}

std::optional<std::vector<std::string_view>> elementos_json(std::string_view texto) {
    std::vector<std::string_view> elementos;
    const bool lido = percorrer(texto, '[', ']', [&](Trilha& trilha) {
        const auto valor = trilha.valor();
        if (!valor) return false;
        elementos.push_back(*valor);
        return true;
    });
    if (!lido) return std::nullopt;
    return elementos;
}

std::string escrever_json(const Json& valor) {
    return valor.dump(2, ' ', false, Json::error_handler_t::strict);
}

Json ordenar_chaves(const Json& valor) {
    if (valor.is_array()) {
        Json copia = Json::array();
        for (const Json& elemento : valor) copia.push_back(ordenar_chaves(elemento));
        return copia;
    }
    if (!valor.is_object()) return valor;
    std::vector<Json::const_iterator> membros;
    membros.reserve(valor.size());
    for (auto membro = valor.begin(); membro != valor.end(); ++membro) membros.push_back(membro);
    // std::string compares as unsigned bytes, which for UTF-8 is the order of the code points.
    std::sort(membros.begin(), membros.end(), [](const auto& a, const auto& b) { return a.key() < b.key(); });
    Json copia = Json::object();
    for (const auto& membro : membros) copia[membro.key()] = ordenar_chaves(membro.value());
    return copia;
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
