#pragma once
// Where the national NFS-e API is: its production and restricted-production (test) base
// addresses. Automated tests may point both at a stand-in; nothing else can change them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace quintara {

// The production base address when `ambiente` is 1, the restricted-production one for every
// other value; both end in "/SefinNacional", without a slash.
std::string base_nacional(std::uint8_t ambiente);

// The published address `base_nacional` gives when no automated run replaced it.
std::string base_nacional_publicada(std::uint8_t ambiente);

// Only for the automated runs (--automacao, the test driver), before any request starts: both
// base addresses become `base`, and the PEM certificate in `raiz` (when given) is trusted for it
// besides the system's roots. Throws Erro when the file cannot be read or holds no certificate.
void usar_api_nacional_de_teste(std::string base, const std::optional<std::filesystem::path>& raiz);

// The PEM text of that extra root, when a test gave one.
const std::optional<std::string>& raiz_nacional_de_teste();

}  // namespace quintara
