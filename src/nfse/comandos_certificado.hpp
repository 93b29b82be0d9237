#pragma once
// The panel window's commands on the company's A1 certificate: show it, choose it (native open
// dialog) with its password, forget it. The file and credential work runs as blocking tasks.

#include "comum/comando.hpp"

namespace quintara {

Resposta nfse_certificado(const Argumentos& argumentos);           // → ResumoCertificado or null
Resposta nfse_escolher_certificado(const Argumentos& argumentos);  // senha → ResumoCertificado, null on cancel
Resposta nfse_esquecer_certificado(const Argumentos& argumentos);  // → null

}  // namespace quintara
