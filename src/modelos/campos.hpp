#pragma once
// The platform's administrative data for filling templates: asked for one linked patient, in the
// name of the chosen professional. What goes wrong on the platform's side is a notice, never a
// failure, so a document is still made with every field left as a placeholder.

#include "comum/json.hpp"
#include "modelos/preencher.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quintara {

struct CamposDoPainel {
    Campos campos;  // empty whenever `aviso` is set
    std::optional<std::string> aviso;
};

inline constexpr std::string_view AVISO_NAO_LIGADA =
    "Esta pasta não está ligada a um paciente do painel. Use \"Ligar ao painel\" na pasta do paciente "
    "para os dados entrarem sozinhos.";
inline constexpr std::string_view AVISO_SEM_LOGIN =
    "Sem login no painel: entre com a conta do painel para os dados entrarem sozinhos.";
inline constexpr std::string_view AVISO_SEM_PROFISSIONAL =
    "Escolha na engrenagem (⚙) em nome de qual profissional os documentos são feitos.";
// Follows the cause of a notice made from a failure text.
inline constexpr std::string_view PREENCHA_OS_CAMPOS = " Preencha os campos destacados.";

// For the patient folder `pasta` (vault-relative): with an open vault and a folder linked to a
// platform patient, fetches the signed-in user, chooses the professional, and asks
// "/app/cabecalho/<patient>[?profissional=<id>]" (the professional only for a user whose role is
// not "profissional"). Throws Erro only from the vault's side: the locked vault, a forbidden path.
// Every shortcoming on the platform's side is one notice, tested in this order: folder not
// linked, no session for the user, the user fetch failing, no professional, an id that is not a
// platform id, no session for the data, the data fetch failing, "campos" not an object of texts
// and nulls. No request is made after a notice.
CamposDoPainel buscar_campos_do_painel(const std::filesystem::path& pasta_cofre, std::string_view pasta);

// The member "campos" of the platform's reply as a map, or the description of what it is
// instead (a missing member counts as null).
std::optional<Campos> ler_campos(const Json& resposta, std::string& descricao);

}  // namespace quintara
