#pragma once
// The secure random source behind every key, salt, nonce and recovery code.

#include <cstdint>
#include <span>

namespace quintara {

// Fills `destino` from the system's secure random source. It never hands out bytes that are not
// random: libsodium ends the process if the system's source fails.
void sortear_bytes(std::span<std::uint8_t> destino);

// A replacement source for tests that need fixed bytes; nullptr puts the system's back.
using FonteAleatoria = void (*)(std::span<std::uint8_t> destino);
void trocar_fonte_aleatoria(FonteAleatoria fonte);

// Initialises libsodium once; every use of its ciphers and random source calls this first.
// Throws std::runtime_error (an internal fault, not a user's error) if it cannot.
void iniciar_sodium();

}  // namespace quintara
