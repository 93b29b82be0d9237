#pragma once
// The platform benchmarks' session: a credential store that always holds one fixed token (the
// one the benchmark scripts give the fake platform), installed as the program's store, so that no
// keyring is needed and reading the token costs nothing measurable.

#include "sistema/credenciais.hpp"
#include "sistema/servicos.hpp"

#include <optional>
#include <string>

namespace quintara::bancada {

inline const std::string TOKEN = "token-da-bancada";

class CredenciaisDaBancada final : public Credenciais {
public:
    std::optional<std::string> ler(const std::string&, const std::string&) override { return TOKEN; }
    void gravar(const std::string&, const std::string&, const std::string&) override {}
    void apagar(const std::string&, const std::string&) override {}
};

// Installs the store above as the program's only service; call once, before any request.
inline void instalar_sessao_da_bancada() {
    static CredenciaisDaBancada credenciais;
    Servicos servicos;
    servicos.credenciais = &credenciais;
    instalar_servicos(servicos);
}

}  // namespace quintara::bancada
