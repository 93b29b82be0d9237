#pragma once
// Choosing where the application works: the vault folder and the platform address.

#include "lib/roteador.hpp"

#include <string_view>

namespace quintara {

// The text of "LEIA-ME.md", written into a new vault.
extern const std::string_view TEXTO_LEIA_ME;

// Lets the user pick the vault folder, lays out its skeleton, locks the vault key and stores
// the folder. Answers the folder's path, or null when the dialog was cancelled.
Resposta escolher_pasta(const Argumentos& argumentos);

// Checks the address `url` (https, or http on this computer only) and stores its origin.
// Answers the stored origin.
Resposta definir_servidor(const Argumentos& argumentos);

}  // namespace quintara
