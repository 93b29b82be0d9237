/*
 * Keeps the open vault's data key in one process-wide slot guarded by a mutex, and makes Chave
 * wipe its bytes with sodium_memzero when destroyed and before each assignment. Readers get a
 * copy, never a reference, so the slot can be cleared while a copy is still in use.
 */
#include "cripto/chave_sessao.hpp"

#include <sodium.h>

#include <mutex>

namespace quintara {

Chave& Chave::operator=(const Chave& outra) {
    if (this != &outra) {
        sodium_memzero(bytes_.data(), bytes_.size());
        bytes_ = outra.bytes_;
    }
    return *this;
}

Chave::~Chave() {
    sodium_memzero(bytes_.data(), bytes_.size());
}

namespace {

struct ChaveSessao {
    std::mutex trava;
    std::optional<Chave> chave;  // Chave wipes itself when reset or replaced
};

// Constant-initialised: usable before main and from any thread.
ChaveSessao CHAVE_SESSAO;

}  // namespace

void definir_chave_sessao(const Chave& chave) {
    std::lock_guard trava(CHAVE_SESSAO.trava);
    CHAVE_SESSAO.chave = chave;
}

std::optional<Chave> obter_chave_sessao() {
    std::lock_guard trava(CHAVE_SESSAO.trava);
    return CHAVE_SESSAO.chave;
}

bool tem_chave_sessao() {
    std::lock_guard trava(CHAVE_SESSAO.trava);
    return CHAVE_SESSAO.chave.has_value();
}

void limpar_chave_sessao() {
    std::lock_guard trava(CHAVE_SESSAO.trava);
    // reset destroys the held Chave, and its destructor zeroes the bytes.
    CHAVE_SESSAO.chave.reset();
}

}  // namespace quintara
