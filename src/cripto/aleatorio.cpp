#include "cripto/aleatorio.hpp"

#include <sodium.h>

#include <atomic>
#include <stdexcept>

namespace quintara {

namespace {

std::atomic<FonteAleatoria> fonte_trocada{nullptr};

}  // namespace

void iniciar_sodium() {
    // sodium_init is safe to call from many threads. Without it there is no safe cipher or
    // random source: the operation stops as an internal fault, never as an answer.
    static const bool pronto = sodium_init() >= 0;
    if (!pronto) throw std::runtime_error("libsodium could not be initialised");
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
