#pragma once
// The record of one patient folder, kept in the folder's hidden ".cofre.json" and encrypted like
// every vault file in a protected vault.

#include "cripto/chave_sessao.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quintara {

inline constexpr std::string_view ARQUIVO_DE_CONTROLE = ".cofre.json";

// Fields in the file's key order. The empty record has every optional field absent and an
// empty `criado_em`.
struct Controle {
    std::optional<std::string> paciente_id;   // the linked platform patient
    std::string criado_em;                    // RFC 3339, may be empty
    std::optional<std::string> encerrado_em;  // RFC 3339; absent while active
    std::optional<std::string> nome;          // the patient's name; set only in a protected vault
    bool operator==(const Controle&) const = default;
};

// The folder's record for showing. Never fails: a missing, unreadable, locked, undecryptable,
// non-UTF-8 or malformed file reads as the empty record.
Controle ler_controle(const std::filesystem::path& pasta_cofre, const std::filesystem::path& pasta);

// The folder's record for changing and writing back: a missing file is the empty record, but a
// file that exists and cannot be read throws Erro with the reading's sentence (locked vault,
// damaged or foreign encryption, not text, the system's description), or "Registro do
// paciente danificado (<path>)." for a file that is not the record. A record that cannot be
// read is thus never replaced by one built from the empty record.
Controle ler_controle_para_alterar(const std::filesystem::path& pasta_cofre, const std::filesystem::path& pasta);

// Writes the record through gravar_arquivo_cofre (encrypted in a protected vault, always
// atomically). Keys the old file held and the record does not know are dropped. Throws Erro
// with gravar_arquivo_cofre's sentence.
void gravar_controle(const std::filesystem::path& pasta_cofre, const std::filesystem::path& pasta,
                     const Controle& controle);

// The same two with the caller's own key (a whole-vault pass) instead of the store's.
Controle ler_controle_para_alterar(const std::filesystem::path& pasta_cofre, const std::filesystem::path& pasta,
                                   const Chave& chave);
void gravar_controle(const std::filesystem::path& pasta_cofre, const std::filesystem::path& pasta,
                     const Controle& controle, const Chave& chave);

// The file's bytes: keys in order, two-space indent, absent `paciente_id`/`encerrado_em` as
// null, an absent `nome` left out, no final line break.
std::string serializar_controle(const Controle& controle);

// The record in a text: a JSON object with `criado_em` a string and the optional keys strings,
// null or missing; unknown keys ignored, none twice, nothing but white space after it.
std::optional<Controle> interpretar_controle(std::string_view texto);

}  // namespace quintara
