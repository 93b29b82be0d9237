/*
 * Writes the cancellation request as one string, appending each element in the layout's order
 * through acrescentar_elemento. Only free text goes through limpar_texto_xml; the key, date-time
 * and codes go in as given.
 */
#include "nfse/evento_cancelamento.hpp"

#include "comum/utf8.hpp"
#include "nfse/layout_nacional.hpp"
#include "nfse/texto_xml.hpp"

#include <string>

namespace quintara {

namespace {

constexpr std::string_view TIPO_CANCELAMENTO = "101101";

}  // namespace

std::string montar_xml_cancelamento(const EventoCancelamento& evento, std::string_view data_hora) {
    std::string xml;
    xml += "<pedRegEvento xmlns=\"";
    xml += NAMESPACE_NFSE;
    xml += "\" versao=\"";
    xml += VERSAO_LEIAUTE;
    // The Id is "PRE", the access key and the event type: 3 + 50 + 6 = 59 characters for a
    // 50-digit key.
    xml += "\"><infPedReg Id=\"PRE";
    xml += evento.chave_acesso;
    xml += TIPO_CANCELAMENTO;
    xml += "\">";
    acrescentar_elemento(xml, "tpAmb", std::to_string(evento.ambiente));
    acrescentar_elemento(xml, "verAplic", limpar_texto_xml(VERSAO_APLICATIVO, 20));
    acrescentar_elemento(xml, "dhEvento", data_hora);
    // Only the digits of the platform's CNPJ go in, so punctuation around them is dropped.
    acrescentar_elemento(xml, "CNPJAutor", so_digitos(evento.cnpj));
    acrescentar_elemento(xml, "chNFSe", evento.chave_acesso);
    xml += "<e101101>";
    acrescentar_elemento(xml, "xDesc", "Cancelamento de NFS-e");
    acrescentar_elemento(xml, "cMotivo", std::to_string(evento.motivo));
    // The justification is trimmed before cleaning, so spaces at its ends do not count toward the
    // 255 given.
    acrescentar_elemento(xml, "xMotivo", limpar_texto_xml(aparar_espacos(evento.justificativa), 255));
    xml += "</e101101></infPedReg></pedRegEvento>";
    return xml;
}

}  // namespace quintara
