#pragma once
// The reply of the issue and cancel commands.

#include "comum/json.hpp"

#include <optional>
#include <string>

namespace quintara {

struct ResultadoNfse {
    bool ok = false;
    std::optional<std::string> chave_acesso;
    std::optional<std::string> numero;  // nNFSe, when it could be read
    std::optional<std::string> erro;    // the sentence that explains a failure
};

// {ok, chave_acesso, numero, erro}, in this order; absent values as null.
Json serializar_resultado_nfse(const ResultadoNfse& resultado);

}  // namespace quintara
