#pragma once
// The recovery code: 24 characters of a 32-letter alphabet without I, O, 0 and 1, shown as six
// groups of four joined by "-". It is never stored; only what it unlocks is.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quintara {

inline constexpr std::string_view ALFABETO_CODIGO = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
inline constexpr std::size_t TAMANHO_CODIGO = 24;

// The shown code of 24 random bytes: character i is the alphabet's at (byte i AND 31).
std::string montar_codigo(const std::array<std::uint8_t, TAMANHO_CODIGO>& bytes);

// The derivation input of a typed code: its ASCII letters and digits in order, letters in upper
// case; everything else (dashes, spaces, accented letters) dropped. May be empty.
std::string normalizar_codigo(std::string_view digitado);

}  // namespace quintara
