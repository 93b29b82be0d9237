#pragma once
// The platform session token, kept in the system's credential store: one entry per platform
// address (service: the application identifier; user: the address in effect). Read afresh for
// every use and never kept in memory.

#include <optional>
#include <string>

namespace quintara {

class Credenciais;

// The credential-store entry of one address's session.
class CredencialSessao {
public:
    CredencialSessao(Credenciais& loja, std::string servidor) : loja_(loja), servidor_(std::move(servidor)) {}
    // Stores or replaces the token; throws Erro with the store's own description.
    void gravar(const std::string& token);

private:
    Credenciais& loja_;
    std::string servidor_;
};

// The entry of `servidor`; throws with the store's description when there is no store.
CredencialSessao abrir_credencial_sessao(const std::string& servidor);

// The stored token, or nullopt; every failure of the store counts as none.
std::optional<std::string> ler_token_sessao(const std::string& servidor);

// Deletes the stored token; every failure, a missing entry included, is ignored.
void apagar_token_sessao(const std::string& servidor);

}  // namespace quintara
