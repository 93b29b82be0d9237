#pragma once
// New documents from templates, and the data with which the editor fills an open document.

#include "comum/comando.hpp"

namespace quintara {

// `pasta` (a patient folder), `modeloId`: makes "<date> <template title>.md" in the folder from
// the template, its fields filled with the platform's data for the linked patient. Answers
// {"caminho", "aviso"}: the new document's path, and the notice when the data could not be had
// (null otherwise). "Modelo não encontrado." for an id no template has; nothing is written on any
// failure.
Resposta novo_de_modelo(const Argumentos& argumentos);

// `caminho` (a document in a patient folder): {"pares": [[placeholder, value], ...], "aviso"}, a
// pair for every field the platform can fill now, sorted by placeholder then value, one per
// placeholder (the smallest value).
Resposta dados_para_completar(const Argumentos& argumentos);

}  // namespace quintara
