#pragma once
// The operating system's credential store: one secret per (service, user) pair.

#include <optional>
#include <string>

namespace quintara {

class Credenciais {
public:
    virtual ~Credenciais() = default;
    // The stored secret, nullopt when there is none; throws Erro with the store's own
    // description when the store cannot be reached.
    virtual std::optional<std::string> ler(const std::string& servico, const std::string& usuario) = 0;
    // Stores or replaces the secret; throws Erro with the store's description on failure.
    virtual void gravar(const std::string& servico, const std::string& usuario, const std::string& segredo) = 0;
    // Deletes the secret; a missing entry is not a failure. Throws Erro on a store failure.
    virtual void apagar(const std::string& servico, const std::string& usuario) = 0;
};

// The Secret Service (libsecret) on the session bus. There is deliberately no plain-text
// fallback: without a store, nothing is kept.
Credenciais& credenciais_do_sistema();

}  // namespace quintara
