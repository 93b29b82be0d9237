#pragma once
// The steps the issue and cancel commands share: a platform call that ends the command on
// failure, the stored certificate checked for the company, and the national client made from it.

#include "comum/json.hpp"
#include "nfse/cliente_nfse.hpp"
#include "nfse/pfx.hpp"

#include <optional>
#include <string>
#include <variant>

namespace quintara {

// chamar_painel_json's value; its sentence is thrown as Erro.
Json chamar_painel_ou_falhar(const std::string& metodo, const std::string& caminho,
                             const std::optional<Json>& corpo = std::nullopt);

// The stored certificate, checked on the blocking pool against the company's CNPJ exactly as the
// platform gave it. Throws Erro with the check's sentence.
CertificadoA1 certificado_da_empresa(const std::string& cnpj);

// The national client that presents `certificado` and its chain, or the sentence of why it
// cannot be made.
std::variant<ClienteNfse, std::string> cliente_do_certificado(const CertificadoA1& certificado);

}  // namespace quintara
