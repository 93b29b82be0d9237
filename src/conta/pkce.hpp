#pragma once
// The random values of one sign-in attempt: the state that ties the browser's return to the
// attempt, the verifier sent only in the exchange, and its challenge (RFC 7636, method S256).

#include <cstddef>
#include <string>
#include <string_view>

namespace quintara {

// `n` bytes from the secure random source in URL-safe base64 without padding (43 characters for
// 32 bytes, 32 for 24).
std::string gerar_aleatorio_base64(std::size_t n);

// SHA-256 of the verifier's text, encoded the same way.
std::string desafio_do_verificador(std::string_view verificador);

}  // namespace quintara
