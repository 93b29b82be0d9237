#pragma once
// The platform session token, kept in the system's credential store: one entry per platform
// address (service: the application identifier; user: the address in effect). Read afresh for
// every use and never kept in memory.

#include <optional>
#include <string>

namespace quintara {

// The stored token, or nullopt; every failure of the store counts as none.
std::optional<std::string> ler_token_sessao(const std::string& servidor);

}  // namespace quintara
