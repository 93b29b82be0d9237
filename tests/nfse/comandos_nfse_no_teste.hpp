#pragma once
// The issue and cancel commands against both stand-ins: the platform (invoice data, notes,
// reports) and the national API, with the company's test certificate stored as a user would
// have chosen it.

#include "apoio.hpp"
#include "comum/json.hpp"
#include "filho_de_teste.hpp"
#include "nacional_no_teste.hpp"

#include <optional>
#include <string>

namespace quintara::teste {

// The test certificate's company, as the platform may punctuate it.
inline const std::string CNPJ_EMPRESA = "12.345.678/0001-95";

class ComNfse : public ComAmbiente {
protected:
    ComNfse();
    ~ComNfse() override;

    // A control route of the stand-in platform ("nfse", "registro", "resposta"...).
    Json plataforma(const std::string& rota, const std::optional<Json>& corpo = std::nullopt);
    // Makes the platform answer `status` with `corpo` (JSON text) to `metodo` `caminho`, `vezes` times.
    void plataforma_responde(const std::string& metodo, const std::string& caminho, int status,
                             const std::string& corpo, int vezes = 1);
    // "METHOD target" of every request each stand-in received, oldest first.
    std::vector<std::string> pedidos_plataforma();
    std::vector<std::string> pedidos_nacionais();

    NacionalNoTeste nacional;
    FilhoDeTeste plataforma_falsa;
    std::string servidor;
};

// Invoice data for charge-independent tests: the test company, restricted production.
Json dados_de_nota(const std::string& nfse_id, const std::string& ndps = "42");

}  // namespace quintara::teste
