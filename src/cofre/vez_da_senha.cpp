#include "cofre/vez_da_senha.hpp"

namespace quintara {

namespace {

// Both constant-initialised, so usable from any thread at any time.
std::mutex VEZ;  // the turn of the password commands
struct Trancas {
    std::mutex trava;  // held only for a count and a key-store change together
    std::uint64_t contagem = 0;
};
Trancas TRANCAS;

std::uint64_t contagem_de_trancas() {
    std::lock_guard trava(TRANCAS.trava);
    return TRANCAS.contagem;
}

}  // namespace

VezDaSenha::VezDaSenha() : trancas_na_chegada_(contagem_de_trancas()), vez_(VEZ) {}

bool VezDaSenha::carregar_chave(const Chave& chave) const {
    std::lock_guard trava(TRANCAS.trava);
    if (TRANCAS.contagem != trancas_na_chegada_) return false;
    definir_chave_sessao(chave);
    return true;
}

void trancar_cofre() {
    std::lock_guard trava(TRANCAS.trava);
    ++TRANCAS.contagem;
    limpar_chave_sessao();
}

}  // namespace quintara
