#pragma once
// The platform's data of one invoice, read strictly: every field by its JSON type, unknown keys
// skipped, an array accepted in place of an object (its elements in the fields' order). Nothing
// beyond the type is checked here; lengths, digits and ranges belong to the documents.

#include "comum/json.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace quintara {

struct Prestador {
    std::string cnpj;  // punctuation allowed
    std::optional<std::string> inscricao_municipal;
    std::string municipio_ibge;
    std::uint8_t op_simples = 0;  // 1 outside the Simples, 2 MEI, 3 Simples Nacional
    bool operator==(const Prestador&) const = default;
};

struct Tomador {
    std::string cpf;
    std::string nome;
    bool operator==(const Tomador&) const = default;
};

struct Servico {
    std::string cod_trib_nacional;
    std::optional<std::string> cod_trib_municipal;
    std::optional<std::string> cod_nbs;
    std::string descricao;
    bool operator==(const Servico&) const = default;
};

struct Valores {
    double valor = 0;
    std::optional<double> aliquota_simples;  // percent
    bool operator==(const Valores&) const = default;
};

struct DadosDps {
    std::string nfse_id;
    std::uint8_t ambiente = 0;  // 1 production, anything else restricted production
    std::string serie;
    std::string ndps;
    std::string competencia;
    Prestador prestador;
    Tomador tomador;
    Servico servico;
    Valores valores;
    bool operator==(const DadosDps&) const = default;
};

// The record, or the first failure as one text naming its kind, the value or field and what was
// expected ("invalid type: string \"150.00\", expected f64"). An object's members are judged in
// ascending byte order of their keys; missing required fields only afterwards, in field order.
std::variant<DadosDps, std::string> ler_dados_dps(const Json& valor);

}  // namespace quintara
