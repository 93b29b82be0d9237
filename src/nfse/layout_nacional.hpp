#pragma once
// Fixed values of the national NFS-e layout that every document of ours carries.

#include <string_view>

namespace quintara {

// The default namespace of the DPS and event roots, which the signer also declares on the signed
// element for the digest.
inline constexpr std::string_view NAMESPACE_NFSE = "http://www.sped.fazenda.gov.br/nfse";

// The layout version in the roots' `versao` attribute.
inline constexpr std::string_view VERSAO_LEIAUTE = "1.01";

// This program as it names itself in `verAplic`.
inline constexpr std::string_view VERSAO_APLICATIVO = "Ruzud-QN-0.1.0";

}  // namespace quintara
