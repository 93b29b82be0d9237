#pragma once
// Strict JSON reading and ordered writing.
//
// Files and replies are read strictly: no byte-order mark, no duplicate keys, valid UTF-8,
// nothing but white space after the value. Records are written with a two-space indent and
// their keys in the record's order.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace quintara {

using Json = nlohmann::ordered_json;

// The value held in `texto`, or nullopt when it is not strictly valid JSON.
std::optional<Json> ler_json_estrito(std::string_view texto);

// Pretty form: two-space indent, non-ASCII written as UTF-8, no final line break.
std::string escrever_json(const Json& valor);

// The value, or JSON null when the optional field is unset.
template <class T>
Json json_ou_nulo(const std::optional<T>& campo) {
    return campo ? Json(*campo) : Json(nullptr);
}

// A short English name of a value's JSON type ("a string", "null"...), for mismatch messages.
std::string descrever_tipo_json(const Json& valor);

}  // namespace quintara
