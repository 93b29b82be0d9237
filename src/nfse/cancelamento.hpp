#pragma once
// Cancelling an issued NFS-e: the note's key, company and environment from the platform, the
// stored certificate, a signed cancellation event registered at the national API and, only once
// the national API accepted it, the platform told that the note is cancelled.

#include "comum/comando.hpp"

namespace quintara {

// nota, motivo (1, 2 or 9), justificativa (at least 15 characters trimmed) → ResultadoNfse: ok
// true with the access key once the platform was told, ok false with the national API's refusal
// (the platform is then not told). Everything else fails with one sentence.
Resposta nfse_cancelar(const Argumentos& argumentos);

}  // namespace quintara
