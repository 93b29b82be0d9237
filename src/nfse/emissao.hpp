#pragma once
// Issuing the NFS-e of one paid charge: the platform's invoice data, the stored certificate, a
// look-up of the DPS at the national API before anything is posted, and a report to the platform
// of every outcome the national API gave. The look-up is what makes a repeated issue safe: the
// DPS identifier comes from the invoice data, so a DPS the national API already holds is reported
// as issued instead of being sent again.

#include "comum/comando.hpp"

#include <string_view>

namespace quintara {

// Whether `id` has the form of a platform id: exactly 36 bytes, each "-" or an ASCII hexadecimal
// digit. Where the hyphens stand is not checked.
bool validar_id_uuid(std::string_view id);

// cobranca → ResultadoNfse {ok, chave_acesso, numero, erro}. Fails with one sentence, reporting
// nothing to the platform, for every problem found before the national API is asked; every answer
// of the national API (and a failure to reach it, sign or pack) is reported before the reply, and
// a failed report fails the command.
Resposta nfse_emitir(const Argumentos& argumentos);

}  // namespace quintara
