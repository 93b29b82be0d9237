#pragma once
// Standard base64 with "=" padding; decoding is strict.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quintara {

std::string codificar_base64(std::span<const std::uint8_t> bytes);

// nullopt for anything but canonical padded base64 (no white space, no missing padding).
std::optional<std::vector<std::uint8_t>> decodificar_base64(std::string_view texto);

}  // namespace quintara
