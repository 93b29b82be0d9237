#pragma once
// The password commands (protecting, opening with the password or the recovery code, changing
// and removing the password) take turns, one at a time, and none of them undoes a lock.
//
// A lock (trancar_cofre) never waits for a turn: it runs on the main thread and must return at
// once, even while a command converts a large vault. Instead, a command loads the key into the
// store only when no lock arrived after the command did; the command's file work goes on with
// its own copy of the key. The outcome is the one of the command and the lock taking turns in
// the order they arrived.

#include "cripto/chave_sessao.hpp"

#include <cstdint>
#include <mutex>

namespace quintara {

class VezDaSenha {
public:
    // Notes the moment of arrival, then waits for the turn and holds it until destroyed.
    VezDaSenha();
    VezDaSenha(const VezDaSenha&) = delete;
    VezDaSenha& operator=(const VezDaSenha&) = delete;

    // Puts a copy of `chave` in the store, unless the vault was locked after this command
    // arrived; answers whether it did.
    bool carregar_chave(const Chave& chave) const;

private:
    std::uint64_t trancas_na_chegada_;
    std::unique_lock<std::mutex> vez_;
};

// Locks the vault: empties the key store (wiping the key). Never waits for a command.
void trancar_cofre();

}  // namespace quintara
