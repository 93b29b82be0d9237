#pragma once
// The cancellation event of an issued NFS-e (event type 101101), written as text the way the DPS
// is: the layout's order, no white space between tags, no self-closing element, no declaration.

#include <cstdint>
#include <string>
#include <string_view>

namespace quintara {

struct EventoCancelamento {
    std::string chave_acesso;   // the note's 50-digit access key, already checked
    std::string cnpj;           // the issuing company's CNPJ as the platform holds it
    std::uint8_t ambiente = 2;  // 1 production, anything else restricted production
    std::uint8_t motivo = 0;    // the layout's reason code
    std::string justificativa;  // the reason in the user's words
};

// The `pedRegEvento` of `evento`, stamped `data_hora` (from data_hora_brasilia, taken while the
// event is built). Its `infPedReg` is the element to sign. It cannot fail.
std::string montar_xml_cancelamento(const EventoCancelamento& evento, std::string_view data_hora);

}  // namespace quintara
