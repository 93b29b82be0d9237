#pragma once
// The platform's patient and professional lists, as the commands answer them.

#include "comum/json.hpp"

namespace quintara {

// Each element of a JSON array as {id, nome, data_nascimento}, from the texts "id" and "nome"
// ("data_nascimento": its text, else null), in the platform's order. Elements without both
// texts are left out; a value that is not an array gives an empty list.
Json ler_pacientes_painel(const Json& valor);

// Each element as {id, nome}, from the texts "id" and "nome_exibicao"; otherwise as above.
Json ler_profissionais_painel(const Json& valor);

}  // namespace quintara
