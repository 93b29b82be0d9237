#pragma once
// The platform address in effect.

#include "cofre/config.hpp"

#include <string>

namespace quintara {

// The stored `servidor`, unless it is unset or parses as a URL whose host is exactly
// "localhost" or "127.0.0.1": then the built-in default. Text that does not parse is used as
// stored. Never fails.
std::string resolver_servidor(const Config& config);

}  // namespace quintara
