#include "cripto/aleatorio.hpp"

#include <sodium.h>

#include <atomic>
#include <cstdlib>

namespace quintara {

namespace {

std::atomic<FonteAleatoria> fonte_trocada{nullptr};

}  // namespace

void iniciar_sodium() {
    // sodium_init is safe to call from many threads; a failure leaves no safe way on.
    static const bool pronto = sodium_init() >= 0;
    if (!pronto) std::abort();
}

void sortear_bytes(std::span<std::uint8_t> destino) {
    if (FonteAleatoria fonte = fonte_trocada.load()) {
        fonte(destino);
        return;
    }
    iniciar_sodium();
    randombytes_buf(destino.data(), destino.size());
}

void trocar_fonte_aleatoria(FonteAleatoria fonte) {
    fonte_trocada.store(fonte);
}

}  // namespace quintara
