#pragma once
// Templates and the platform's template package, with their JSON form: read strictly from the
// platform's reply and from the cache file, written in a fixed key order.

#include "comum/json.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quintara {

// One template: `texto` is Markdown with fields written as "{{key}}".
struct Modelo {
    std::string id;      // the platform's own, or "meu:" and the file's stem
    std::string titulo;  // names the new document and the package template's file
    std::string base;    // group label; "Meus modelos" for the user's own
    std::string nota;
    std::string texto;
    bool operator==(const Modelo&) const = default;
};

struct Pacote {
    std::string versao;  // kept, never compared
    std::vector<Modelo> modelos;
    bool operator==(const Pacote&) const = default;
};

// The package a text holds: one object whose `versao` is text and `modelos` a list of objects
// with the texts `id` and `titulo` and, optionally, `base`, `nota` and `texto`, read strictly
// (valid UTF-8, nothing but white space after the value). Other keys are skipped with whatever
// they hold, however often they appear; a missing optional member is empty. One of these keys
// written twice in the same object, a required member missing or any member of the wrong type
// (null included) makes the whole package unreadable: nullopt.
std::optional<Pacote> ler_pacote_do_texto(std::string_view texto);

// {"id", "titulo", "base", "nota", "texto"} in this order.
Json modelo_em_json(const Modelo& modelo);

// The cache file's bytes: {"versao", "modelos": [...]} with a two-space indent, "[]" for an
// empty list, non-ASCII as UTF-8, no final line break.
std::string escrever_pacote(const Pacote& pacote);

}  // namespace quintara
