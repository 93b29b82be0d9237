#pragma once
// Earlier versions of documents, kept in ".historico/<document path>/", and the listing of a
// patient folder's documents.

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quintara {

struct EntradaVersao {
    std::string id;      // the version's file name, ".md" included
    std::string quando;  // display form of the name: "2024:05:02 14:30:00"
};

struct EntradaDocumento {
    std::string caminho;      // vault-relative
    std::string nome;         // file name, extension included
    std::string tipo;         // "md" or "pdf"
    std::string alterado_em;  // last write, RFC 3339 local time
};

// <vault>/.historico/<caminho>, with "/" and "\" both separating; touches no disk.
std::filesystem::path caminho_do_historico(const std::filesystem::path& pasta_cofre, std::string_view caminho);

// Whether a version is kept whatever the age of the newest one: an ordinary save keeps at most
// one in ten minutes, a return to an earlier version always keeps the text it replaces.
enum class QuandoGuardar { a_cada_dez_minutos, sempre };

// Keeps `texto` (the text a save is about to replace) as a version of the document `caminho`
// (vault-relative, as received): "<local %Y-%m-%d_%H-%M-%S>.md" in its history folder, written
// through gravar_arquivo_cofre, unless (`a_cada_dez_minutos`) some entry of that folder (of any
// kind or name) was last written less than 600 whole seconds before now, or lies in the future.
// The folder is created when missing. A name already taken (the local clock went back, or two
// versions kept within one second) gets " 2", " 3", … before ".md"; an older version is never
// replaced. Throws Erro with the system's description when the folder cannot be created or
// listed, or with gravar_arquivo_cofre's sentence.
void guardar_versao(const std::filesystem::path& pasta_cofre, std::string_view caminho, std::string_view texto,
                    QuandoGuardar quando = QuandoGuardar::a_cada_dez_minutos);

// The same at a given moment instead of the clock's now.
void guardar_versao(const std::filesystem::path& pasta_cofre, std::string_view caminho, std::string_view texto,
                    const timespec& momento, QuandoGuardar quando = QuandoGuardar::a_cada_dez_minutos);

// The ".md" entries of a history folder, in listing order; empty when it cannot be listed.
std::vector<EntradaVersao> listar_versoes(const std::filesystem::path& pasta_historico);

// Newest first: stable, by id, greatest first.
void ordenar_versoes(std::vector<EntradaVersao>& versoes);

// The md and pdf files under `pasta`, depth first, skipping hidden names and the "anexos" and
// "Sessões" folders; appends to `lista`. Never fails.
void listar_documentos(const std::filesystem::path& pasta_cofre, const std::filesystem::path& pasta,
                       std::vector<EntradaDocumento>& lista);

// Newest first: stable, by name, greatest first.
void ordenar_documentos(std::vector<EntradaDocumento>& documentos);

}  // namespace quintara
