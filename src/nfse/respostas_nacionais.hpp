#pragma once
// What the program reads in the national NFS-e API's replies, and the sentences for a request
// that got no reply or a refusal.

#include "comum/json.hpp"

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace quintara {

// The text between the first "<nNFSe>" and the first "</nNFSe>" after it, when it is made of
// ASCII digits only (an empty text counts), untrimmed; otherwise nullopt.
std::optional<std::string> extrair_numero_nfse(std::string_view xml);

// The member `chaveAcesso` of a reply body, when it is a JSON string (of any length).
std::optional<std::string> chave_acesso_da_resposta(const Json& corpo);

// The NFS-e number in a reply body: its member `nfseXmlGZipB64` (a JSON string) unpacked with
// `descompactar_xml_base64` and read with `extrair_numero_nfse`; nullopt at any failure on the way.
std::optional<std::string> numero_da_resposta(const Json& corpo);

// One error item: its code, " " and description, " (" complement ")", each part only when it is a
// non-empty JSON string ("codigo" before "Codigo": a present "codigo" that is not a string counts
// as empty), trimmed; nullopt when that leaves nothing or the item is not an object.
std::optional<std::string> mensagem_erro_item(const Json& item);

// The refusal of a reply: the texts of the items under the first present member of "erros",
// "Erros", "erro", "Erro" (an array's elements, or the one value), joined with "; " and cut at 480
// Unicode characters; without any text, "O sistema nacional respondeu {status}.".
std::string erro_resposta_nacional(const Json& resposta, std::uint16_t status);

// The sentence for a request that got no reply: the time-out sentence when the failure or any
// failure nested in it is a time-out (the client's own, or an operating-system time-out), else
// "Sem conexão com o sistema nacional da NFS-e: " with the failure's description (a Portuguese
// sentence for memory that ran out).
std::string erro_conexao_nacional(const std::exception& falha);

}  // namespace quintara
