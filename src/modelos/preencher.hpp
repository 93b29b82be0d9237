#pragma once
// Filling a template's fields ("{{key}}") with the platform's data, on the user's own computer.
// Values and placeholders are highlighted ("==…==") so that the user reviews them.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quintara {

// Field key → value; a key without value is one the platform sent as null.
using Campos = std::map<std::string, std::optional<std::string>, std::less<>>;

// Each "{{key}}" in turn: the key is trimmed of Unicode white space and every "\_" (the editor's
// escaped underscore) read as "_". A non-empty value becomes "==value==" with each "==" in it
// made "="; an empty value disappears; a null or unknown key becomes
// "==[preencher: <descrever_campo(key)>]==". Everything from an unclosed "{{" on stays as it is.
std::string preencher_modelo(std::string_view texto, const Campos& campos);

// What names a field inside a placeholder: the description of one of the known keys, else the
// text after the first ":" (a template's own free field), else the key, trimmed.
std::string descrever_campo(std::string_view chave);

// For the editor's filling of an open document: the placeholder preencher_modelo wrote for the
// key (without its "==") and the value trimmed, with each "==" made "=". Nothing for a null or
// blank value.
std::optional<std::pair<std::string, std::string>> par_para_completar(std::string_view chave,
                                                                      const std::optional<std::string>& valor);

// The pairs of every field with a value, sorted by placeholder then value (bytes); of the keys
// that share a placeholder, only the pair with the smallest value is kept.
std::vector<std::pair<std::string, std::string>> pares_para_completar(const Campos& campos);

}  // namespace quintara
