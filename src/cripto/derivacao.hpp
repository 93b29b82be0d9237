#pragma once
// Key derivation: Argon2id (RFC 9106, version 0x13) with the parameters a password file holds.

#include "cripto/chave_sessao.hpp"

#include <cstdint>
#include <span>
#include <string_view>

namespace quintara {

// Argon2id parameters: memory in KiB, passes, lanes.
struct Kdf {
    std::uint32_t m_kib = 0;
    std::uint32_t t = 0;
    std::uint32_t p = 0;
    bool operator==(const Kdf&) const = default;
};

// Every new password file: 64 MiB, three passes, one lane.
inline constexpr Kdf KDF_PADRAO{65536, 3, 1};

// The 32-byte key of `segredo` (its UTF-8 bytes as given, nothing trimmed or normalised) and
// `sal` under `kdf`, with no secret key and no associated data. The inputs are checked in this
// order, the first fault giving the error: memory below 8 KiB or below 8 per lane, no pass, no
// lane, 2^24 lanes or more, a secret of 2^32 bytes or more, a salt below 8 bytes or of 2^32
// bytes or more; the error text is the derivation library's own. Memory beyond what this
// computer has fails too, rather than the process. Throws Erro.
Chave derivar_chave(std::string_view segredo, std::span<const std::uint8_t> sal, const Kdf& kdf);

// The whole Argon2id function, with a secret key and associated data, writing `saida`. The
// vault's derivation is this with both empty and 32 bytes out. Same checks and errors.
void argon2id(std::span<const std::uint8_t> senha, std::span<const std::uint8_t> sal,
              std::span<const std::uint8_t> chave_secreta, std::span<const std::uint8_t> dados_associados,
              const Kdf& kdf, std::span<std::uint8_t> saida);

}  // namespace quintara
