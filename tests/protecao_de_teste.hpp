#pragma once
// Protecting a copy of a plain vault for tests and benchmarks, with the core's own pieces, the
// way the protection leaves a vault: the password file, every patient folder under a neutral
// name with the patient's name in its sealed record, and every document sealed.

#include "cripto/chave_sessao.hpp"

#include <filesystem>
#include <string_view>

namespace quintara::teste {

// Converts the vault in place and loads its new data key into the key store; answers the key.
// Throws Erro as the core's functions do.
Chave proteger_para_teste(const std::filesystem::path& pasta_cofre, std::string_view senha);

}  // namespace quintara::teste
