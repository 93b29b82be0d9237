#pragma once
// The command that fetches the platform's template package, keeps it in the vault, and answers
// the template list.

#include "comum/comando.hpp"
#include "modelos/pacote.hpp"

#include <filesystem>

namespace quintara {

// No arguments. With a stored session, asks the platform for its package; a readable one is
// stored with guardar_pacote. Every platform failure (no session, no reply, a refusal, a reply
// that is not a package) is silent and leaves the stored package as it was. Answers the list of
// listar_modelos as [{id, titulo, base, nota, texto}, ...].
Resposta modelos(const Argumentos& argumentos);

// Writes the package into "Modelos/Quintara" (created when missing): the cache file
// ".modelos.json", then each template's text as "<limpar_nome_arquivo(titulo)>.md", in the
// package's order, the name cut as caber_no_nome cuts it when it and its temporary form would
// not be file names. Each file is replaced atomically, so a crash leaves every file whole, and one
// package is stored at a time in this process, so two overlapping calls never mix their files.
// The first failure throws Erro with the system's description; files written before it stay.
// Files of templates no longer in the package are left alone.
void guardar_pacote(const std::filesystem::path& pasta_cofre, const Pacote& pacote);

}  // namespace quintara
