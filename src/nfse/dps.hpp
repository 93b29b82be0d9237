#pragma once
// The DPS, the declaration the national NFS-e API turns into one invoice, written byte for byte
// as text: the layout's elements in its order, no white space between tags, no self-closing
// element, no XML declaration. The signature covers these bytes as they stand.

#include "nfse/dados_dps.hpp"

#include <string>
#include <string_view>

namespace quintara {

// The DPS of `dados`, issued at `data_hora` (from data_hora_brasilia, taken just before). Texts
// from the platform are cleaned, cut or reduced to their digits as each element needs; the
// series, number and competence are written as received but escaped. It cannot fail; those three
// are expected to have passed so_caracteres_de_dados_xml, and the series and number also
// valor_seguro_no_id, since they form the `Id`.
std::string montar_xml_dps(const DadosDps& dados, std::string_view data_hora);

}  // namespace quintara
