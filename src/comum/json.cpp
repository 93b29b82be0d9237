#include "comum/json.hpp"

#include <algorithm>
#include <deque>
#include <unordered_map>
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

enum class ChaveRepetida { recusa, ultima_vale };

// Builds the value from the parser's events on a stack of its own. The library's own builder
// adds each member to an object's vector as it comes, and that vector copies its members, deep
// values and all, one call per level, whenever it grows: the pair of a constant key and a value
// cannot be moved without a possible throw. Here members wait as pairs whose key is not constant,
// which move, and go into the object once, into room made for all of them.
class Construtor {
public:
    Construtor(std::size_t profundidade, ChaveRepetida repetida) : profundidade_(profundidade), repetida_(repetida) {}

    bool null() { return colocar(nullptr); }
    bool boolean(bool valor) { return colocar(valor); }
    // The parser gives "-0" as a signed integer zero, which readers of unsigned numbers would
    // take for 0; it is the negative zero it is written as. "0" comes as an unsigned integer.
    bool number_integer(std::int64_t valor) { return colocar(valor == 0 ? Json(-0.0) : Json(valor)); }
    bool number_unsigned(std::uint64_t valor) { return colocar(valor); }
    bool number_float(double valor, const std::string&) { return colocar(valor); }
    bool string(std::string& valor) { return colocar(std::move(valor)); }
    bool binary(Json::binary_t&) { return false; }
    bool start_object(std::size_t) { return abrir(false); }
    bool start_array(std::size_t) { return abrir(true); }
    bool end_object() { return fechar(); }
    bool end_array() { return fechar(); }
    template <class Posicao, class Excecao>
    bool parse_error(Posicao, const std::string&, const Excecao&) {
        return false;
    }

    bool key(std::string& chave) {
        Aberto& objeto = abertos_.back();
        if (const auto lugar = procurar(objeto, chave)) {
            if (repetida_ == ChaveRepetida::recusa) return false;
            objeto.destino = *lugar;  // the first place, the last value
            return true;
        }
        objeto.destino = objeto.membros.size();
        if (!objeto.indice.empty()) objeto.indice.emplace(chave, objeto.destino);
        objeto.membros.emplace_back(std::move(chave), Json());
        return true;
    }

    Json resultado() && { return std::move(raiz_); }

private:
    // Up to this many members a key is looked for by walking them; beyond, through an index.
    static constexpr std::size_t MEMBROS_SEM_INDICE = 16;

    struct Aberto {
        bool lista = false;
        std::vector<Json> elementos;
        std::vector<std::pair<std::string, Json>> membros;
        std::unordered_map<std::string, std::size_t> indice;  // key → place in `membros`
        std::size_t destino = 0;                              // the member the next value fills
    };

    std::optional<std::size_t> procurar(Aberto& objeto, const std::string& chave) {
        if (objeto.indice.empty()) {
            if (objeto.membros.size() < MEMBROS_SEM_INDICE) {
                for (std::size_t i = 0; i < objeto.membros.size(); ++i) {
                    if (objeto.membros[i].first == chave) return i;
                }
                return std::nullopt;
            }
            for (std::size_t i = 0; i < objeto.membros.size(); ++i) objeto.indice.emplace(objeto.membros[i].first, i);
        }
        const auto achado = objeto.indice.find(chave);
        if (achado == objeto.indice.end()) return std::nullopt;
        return achado->second;
    }

    bool abrir(bool lista) {
        if (abertos_.size() >= profundidade_) return false;
        abertos_.emplace_back().lista = lista;
        return true;
    }

    bool fechar() {
        Aberto& topo = abertos_.back();
        Json valor;
        if (topo.lista) {
            valor = Json::array();
            valor.get_ref<Json::array_t&>() = std::move(topo.elementos);
        } else {
            valor = Json::object();
            auto& mapa = valor.get_ref<Json::object_t&>();
            mapa.reserve(topo.membros.size());
            for (auto& [chave, membro] : topo.membros) mapa.emplace_back(std::move(chave), std::move(membro));
        }
        abertos_.pop_back();
        return colocar(std::move(valor));
    }

    bool colocar(Json valor) {
        if (abertos_.empty()) {
            raiz_ = std::move(valor);
        } else if (Aberto& topo = abertos_.back(); topo.lista) {
            topo.elementos.push_back(std::move(valor));
        } else {
            topo.membros[topo.destino].second = std::move(valor);
        }
        return true;
    }

    std::size_t profundidade_;
    ChaveRepetida repetida_;
    std::deque<Aberto> abertos_;  // a deque, so that opening one more never moves the others
    Json raiz_;
};

std::optional<Json> ler(std::string_view texto, std::size_t profundidade, ChaveRepetida repetida) {
    // The parser skips a byte-order mark on its own, and takes a NUL byte for the end of the
    // text: a text that starts with the one or holds the other (which JSON never does, raw) is
    // refused, so that nothing after a NUL goes unread.
    if (comeca_com_bom(texto) || texto.find('\0') != std::string_view::npos) return std::nullopt;
    Construtor construtor(profundidade, repetida);
    try {
        if (!Json::sax_parse(texto.begin(), texto.end(), &construtor, Json::input_format_t::json, true)) {
            return std::nullopt;
        }
    } catch (const Json::exception&) {
        return std::nullopt;
    }
    return std::move(construtor).resultado();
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

std::optional<Json> ler_json_estrito(std::string_view texto, std::size_t profundidade) {
    return ler(texto, profundidade, ChaveRepetida::recusa);
}

std::optional<Json> ler_json_de_resposta(std::string_view texto) {
    return ler(texto, PROFUNDIDADE_JSON, ChaveRepetida::ultima_vale);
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
        copia.get_ref<Json::array_t&>().reserve(valor.size());
        for (const Json& elemento : valor) copia.push_back(ordenar_chaves(elemento));
        return copia;
    }
    if (!valor.is_object()) return valor;
    std::vector<Json::const_iterator> membros;
    membros.reserve(valor.size());
    for (auto membro = valor.begin(); membro != valor.end(); ++membro) membros.push_back(membro);
    // std::string compares as unsigned bytes, which for UTF-8 is the order of the code points.
    std::sort(membros.begin(), membros.end(), [](const auto& a, const auto& b) { return a.key() < b.key(); });
    // Into room made for every member: the map's own insertion would look each key up among all
    // the others, and would copy the members already in whenever its vector grew.
    Json copia = Json::object();
    auto& mapa = copia.get_ref<Json::object_t&>();
    mapa.reserve(membros.size());
    for (const auto& membro : membros) mapa.emplace_back(membro.key(), ordenar_chaves(membro.value()));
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
