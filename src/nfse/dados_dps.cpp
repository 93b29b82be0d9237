/*
 * Reads the platform's invoice JSON into DadosDps from a table of fields for each record, where
 * each entry holds a key, a required flag and a reader bound to its destination. ler_registro
 * walks an array by position or an object by sorted key and calls the typed ler overloads, which
 * nest back into ler_registro for inner records. Any problem throws FalhaDeLeitura from whatever
 * depth it occurs, so the first problem ends the whole read, and ler_dados_dps turns it into the
 * returned text.
 */
#include "nfse/dados_dps.hpp"

#include <algorithm>
#include <functional>
#include <string_view>
#include <vector>

namespace quintara {

namespace {

// The first failure, thrown out of any depth and turned into the result at the top.
struct FalhaDeLeitura {
    std::string texto;
};

[[noreturn]] void tipo_errado(const Json& valor, std::string_view esperado) {
    throw FalhaDeLeitura{"invalid type: " + descrever_tipo_json(valor) + ", expected " + std::string(esperado)};
}

void ler(const Json& valor, std::string& campo) {
    if (!valor.is_string()) tipo_errado(valor, "a string");
    campo = valor.get<std::string>();
}

void ler(const Json& valor, std::uint8_t& campo) {
    if (!valor.is_number_integer()) tipo_errado(valor, "u8");
    // An unsigned value is compared as uint64 so that huge numbers cannot wrap; a signed one must
    // lie in 0..255, so both -1 and 256 fail with "invalid value".
    const bool cabe = valor.is_number_unsigned() ? valor.get<std::uint64_t>() <= 255
                                                 : valor.get<std::int64_t>() >= 0 && valor.get<std::int64_t>() <= 255;
    if (!cabe) throw FalhaDeLeitura{"invalid value: " + descrever_tipo_json(valor) + ", expected u8"};
    // Once the range check passes, reading as int64 gives the same number for either kind, so 200
    // stays 200.
    campo = static_cast<std::uint8_t>(valor.get<std::int64_t>());
}

void ler(const Json& valor, double& campo) {
    // Any JSON number is accepted, integer or not, so 150 and 150.5 both read as doubles.
    if (!valor.is_number()) tipo_errado(valor, "f64");
    campo = valor.get<double>();
}

template <class T>
void ler(const Json& valor, std::optional<T>& campo) {
    // JSON null clears the optional; any other value is read into a freshly emplaced value, so a
    // wrong type still fails instead of leaving the field empty.
    if (valor.is_null()) {
        campo.reset();
        return;
    }
    ler(valor, campo.emplace());
}

// The inner records, read by the same rules one level down.
void ler(const Json& valor, Prestador& prestador);
void ler(const Json& valor, Tomador& tomador);
void ler(const Json& valor, Servico& servico);
void ler(const Json& valor, Valores& valores);

// One field of a record: its key, whether it must be present, and how its value is read.
struct Campo {
    std::string_view nome;
    bool obrigatorio;
    std::function<void(const Json&)> ler;
};

template <class T>
Campo obrigatorio(std::string_view nome, T& destino) {
    // The lambda holds a reference to the destination, so a Campo list must be used while its
    // record is alive; each use here builds and consumes the list within one call.
    return {nome, true, [&destino](const Json& valor) { ler(valor, destino); }};
}

template <class T>
Campo opcional(std::string_view nome, std::optional<T>& destino) {
    // An optional field may be absent, which leaves its destination untouched, or null, which
    // resets it.
    return {nome, false, [&destino](const Json& valor) { ler(valor, destino); }};
}

void ler_registro(const Json& valor, std::string_view registro, const std::vector<Campo>& campos) {
    const std::string descricao = "struct " + std::string(registro);
    const std::string com_tamanho = descricao + " with " + std::to_string(campos.size()) + " elements";
    if (valor.is_array()) {
        // In array form every field, optional ones included, needs an element: for Tomador, ["x"]
        // reads cpf and then fails with "invalid length 1, expected struct Tomador with 2
        // elements".
        for (std::size_t i = 0; i < campos.size(); ++i) {
            if (i >= valor.size()) {
                throw FalhaDeLeitura{"invalid length " + std::to_string(valor.size()) + ", expected " + com_tamanho};
            }
            campos[i].ler(valor[i]);
        }
        // Surplus elements are refused only after every field was read, so a type error in an
        // earlier element is reported first.
        if (valor.size() > campos.size()) {
            throw FalhaDeLeitura{"invalid length " + std::to_string(valor.size()) + ", expected " + com_tamanho};
        }
        return;
    }
    if (!valor.is_object()) tipo_errado(valor, descricao);

    // The members in ascending byte order of their keys, whatever order they were written in.
    std::vector<Json::const_iterator> membros;
    for (auto membro = valor.begin(); membro != valor.end(); ++membro) membros.push_back(membro);
    std::sort(membros.begin(), membros.end(), [](const auto& a, const auto& b) { return a.key() < b.key(); });
    // presentes is indexed like campos, so a required field sent as null counts as present and
    // fails on its type, not as missing.
    std::vector<bool> presentes(campos.size(), false);
    for (const auto& membro : membros) {
        const auto campo =
            std::find_if(campos.begin(), campos.end(), [&](const Campo& c) { return c.nome == membro.key(); });
        // Because each lookup is linear over the few fields, a misspelt key is silently ignored
        // and its field then reports as missing if it is required.
        if (campo == campos.end()) continue;  // a key that names no field is skipped
        campo->ler(membro.value());
        presentes[static_cast<std::size_t>(campo - campos.begin())] = true;
    }
    for (std::size_t i = 0; i < campos.size(); ++i) {
        if (campos[i].obrigatorio && !presentes[i]) {
            throw FalhaDeLeitura{"missing field `" + std::string(campos[i].nome) + "`"};
        }
    }
}

void ler(const Json& valor, Prestador& prestador) {
    ler_registro(
        valor, "Prestador",
        {obrigatorio("cnpj", prestador.cnpj), opcional("inscricao_municipal", prestador.inscricao_municipal),
         obrigatorio("municipio_ibge", prestador.municipio_ibge), obrigatorio("op_simples", prestador.op_simples)});
}

void ler(const Json& valor, Tomador& tomador) {
    ler_registro(valor, "Tomador", {obrigatorio("cpf", tomador.cpf), obrigatorio("nome", tomador.nome)});
}

void ler(const Json& valor, Servico& servico) {
    ler_registro(valor, "Servico",
                 {obrigatorio("cod_trib_nacional", servico.cod_trib_nacional),
                  opcional("cod_trib_municipal", servico.cod_trib_municipal), opcional("cod_nbs", servico.cod_nbs),
                  obrigatorio("descricao", servico.descricao)});
}

// valor takes any JSON number, so an integer such as 150 is read as 150.0.
void ler(const Json& valor, Valores& valores) {
    ler_registro(valor, "Valores",
                 {obrigatorio("valor", valores.valor), opcional("aliquota_simples", valores.aliquota_simples)});
}

}  // namespace

std::variant<DadosDps, std::string> ler_dados_dps(const Json& valor) {
    DadosDps dados;
    try {
        // Each field is written straight into dados as it is read; the order of this list also
        // fixes the element order the array form expects.
        ler_registro(valor, "DadosDps",
                     {obrigatorio("nfse_id", dados.nfse_id), obrigatorio("ambiente", dados.ambiente),
                      obrigatorio("serie", dados.serie), obrigatorio("ndps", dados.ndps),
                      obrigatorio("competencia", dados.competencia), obrigatorio("prestador", dados.prestador),
                      obrigatorio("tomador", dados.tomador), obrigatorio("servico", dados.servico),
                      obrigatorio("valores", dados.valores)});
    } catch (const FalhaDeLeitura& falha) {
        // A partly filled dados is dropped here; only the failure text leaves.
        return falha.texto;
    }
    return dados;
}

}  // namespace quintara
