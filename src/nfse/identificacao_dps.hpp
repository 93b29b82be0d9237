#pragma once
// The DPS identifier and the issue date-time, shared by the DPS, the look-up of an earlier DPS and
// the cancellation event.

#include "nfse/dados_dps.hpp"

#include <chrono>
#include <string>
#include <string_view>

namespace quintara {

// "DPS", the municipality's digits (7, zero-padded), "2" (a CNPJ issuer), the CNPJ's digits (14),
// the series as received (5) and the number as received (15). Padding counts characters and never
// cuts: a longer value makes a longer identifier.
std::string montar_id_dps(const DadosDps& dados);

// Whether a series or DPS number may stand in the identifier, which is written in an attribute
// and in the path of a request made with the company's certificate: false when it holds a quote,
// "&", "<", ">", "/", "\", "?", "#", "%", a space or a control character.
bool valor_seguro_no_id(std::string_view valor);

// The moment 60 seconds before `agora` on Brasília's fixed offset, "YYYY-MM-DDTHH:MM:SS-03:00",
// whatever the computer's time zone.
std::string data_hora_brasilia(std::chrono::system_clock::time_point agora = std::chrono::system_clock::now());

}  // namespace quintara
