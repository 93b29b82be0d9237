#pragma once
// Vault paths: the front end names every item by its path relative to the vault folder, with
// "/" (or "\") between names. Only plain names are admitted, so nothing outside the vault and
// no hidden item (".historico", ".cofre.json", the password file) can be named from a page.

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace quintara {

// The names of a vault-relative text as sent, between "/" and "\" separators; runs of
// separators count as one, and nothing else is dropped ("." stays a name).
std::vector<std::string_view> nomes_do_caminho(std::string_view relativo);

// The full path under the vault folder, or Erro "Caminho não permitido." for a leading
// separator, "..", a name beginning with "." or with a letter and ":", or a name holding NUL.
// "." components are skipped; the empty text is the vault folder. The disk is not touched.
std::filesystem::path resolver_caminho_cofre(const std::filesystem::path& pasta_cofre, std::string_view relativo);

// The patient folder ("Pacientes/<name>" or "Encerrados/<name>") an item lies below, or Erro
// "Documento fora da pasta de um paciente." (the admission refusal comes first).
std::string achar_pasta_paciente(const std::filesystem::path& pasta_cofre, std::string_view relativo);

// The vault-relative text of a path, with "/" between names; a path outside the vault comes
// back whole. This is the form of every path in replies and under ".historico".
std::string obter_caminho_relativo(const std::filesystem::path& pasta_cofre, const std::filesystem::path& caminho);

// The extension after the last "." of the file name ("" for none); ".md" alone has none.
std::string extensao_de(const std::filesystem::path& caminho);

// png, jpg, jpeg, webp, gif — ASCII case ignored.
bool tem_extensao_imagem(const std::filesystem::path& caminho);

// The images, md and pdf: the files the vault counts, lists, encrypts and decrypts.
bool tem_extensao_documento(const std::filesystem::path& caminho);

// What keeps a walk of the vault finite. Links are followed wherever they lead, as a path given
// by its text is: a folder reached through a link is walked like any other. No folder is entered
// twice (remembered by device and inode), so a link back up the tree ends there, and no folder is
// entered whose path is too long for the system to open: no command could name what lies below
// it, and no walk goes deeper than PATH_MAX / 2 folders.
class LimitesDaCaminhada {
public:
    // False for a folder already entered, one that cannot be read, or one too deep; remembers it
    // otherwise.
    bool entrar(const std::filesystem::path& pasta);
    // The same for a folder the caller has open, by its path and its attributes (from fstat).
    bool entrar(const std::filesystem::path& pasta, const struct stat& atributos);

private:
    std::set<std::pair<dev_t, ino_t>> visitadas_;
};

// Every managed file (documents and ".cofre.json") under "Pacientes", "Encerrados" and
// ".historico", depth first in the order the system lists entries: regular files, links
// followed, and folders also when reached through a link (the vault folder itself is not walked
// again). Never fails.
std::vector<std::filesystem::path> listar_arquivos_cofre(const std::filesystem::path& pasta_cofre);

// The temporary files that interrupted atomic writes of those same files left behind
// ("<managed name>.salvando"), found by the same walk. Never fails.
std::vector<std::filesystem::path> listar_temporarios_cofre(const std::filesystem::path& pasta_cofre);

}  // namespace quintara
