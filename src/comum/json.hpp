#pragma once
// Strict JSON reading and ordered writing.
//
// Files, arguments and replies are read strictly: no byte-order mark, valid UTF-8, nothing but
// white space after the value, arrays and objects nested no deeper than a limit. Records are
// written with a two-space indent and their keys in the record's order.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quintara {

using Json = nlohmann::ordered_json;

// The deepest nesting of arrays and objects a value may have; deeper text counts as not JSON.
// Copying, writing, comparing and sorting a value descend one call per level, so the depth of
// what is read bounds the stack they use; no record of the platform comes near it.
inline constexpr std::size_t PROFUNDIDADE_JSON = 512;
// A command's arguments may wrap a value read at that depth (a patient's record sent back to be
// saved) in a few levels of their own.
inline constexpr std::size_t PROFUNDIDADE_DOS_ARGUMENTOS = PROFUNDIDADE_JSON + 8;

// The value held in `texto`, or nullopt when it is not strictly valid JSON, nests deeper than
// `profundidade`, or repeats a key within one object. "-0" reads as the floating-point -0.0: no
// reader of whole numbers takes it for the 0 it is not written as.
std::optional<Json> ler_json_estrito(std::string_view texto, std::size_t profundidade = PROFUNDIDADE_JSON);

// The same for a reply of the platform, where a key repeated within one object keeps its first
// place and takes its last value, as JSON readers commonly do.
std::optional<Json> ler_json_de_resposta(std::string_view texto);

// One member of an object: its key and the text of its value, not yet read.
struct MembroJson {
    std::string chave;
    std::string_view valor;
};

// The members of the object that `texto` holds, in written order, or nullopt unless the text is
// one JSON object followed by nothing but white space. Values are only checked as JSON, never
// read, so a reader that skips a member skips it whatever it holds: a number too large for any
// type, repeated keys inside it, any depth. Keys may repeat; each reader decides what that means.
std::optional<std::vector<MembroJson>> membros_json(std::string_view texto);

// The texts of the elements of the array that `texto` holds, in order, checked and left unread
// as membros_json leaves values; nullopt unless the text is one JSON array followed by nothing
// but white space.
std::optional<std::vector<std::string_view>> elementos_json(std::string_view texto);

// Pretty form: two-space indent, non-ASCII written as UTF-8, no final line break.
std::string escrever_json(const Json& valor);

// The value, or JSON null when the optional field is unset.
template <class T>
Json json_ou_nulo(const std::optional<T>& campo) {
    return campo ? Json(*campo) : Json(nullptr);
}

// A copy of the value with the members of every object, at any depth, in ascending byte order of
// their keys: the form in which a value passed through unmodelled is written again.
Json ordenar_chaves(const Json& valor);

// A short English name of a value's JSON type ("a string", "null"...), for mismatch messages.
std::string descrever_tipo_json(const Json& valor);

}  // namespace quintara
