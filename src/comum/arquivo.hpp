#pragma once
// Whole-file reads and writes, and the file-system steps that must not replace what exists.

#include "comum/descritor.hpp"
#include "comum/erro.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace quintara {

// Replaces the file at `destino` with `conteudo`: writes "<name>.salvando" in the same folder,
// flushes it to disk, renames it over the target and flushes the folder, so that after a crash
// the target holds either the old bytes or the new ones. A failed write leaves the ".salvando"
// file in place; the next write of the same target reuses the name. Writers of one target,
// in this process or another, take turns on the ".salvando" file, so two of them never write
// into the same temporary file at once. Throws Erro "Arquivo inválido." for a path without a
// file name, or the system's description of the failure.
void gravar_atomico(const std::filesystem::path& destino, std::string_view conteudo);

// The temporary name that gravar_atomico writes through: the target's with this suffix.
inline constexpr std::string_view SUFIXO_TEMPORARIO = ".salvando";
std::filesystem::path caminho_temporario(const std::filesystem::path& destino);

// Deletes a temporary file that an interrupted gravar_atomico left behind, taking the writers'
// turn on it without waiting: a file whose turn a writer holds is that writer's write in flight
// and is kept. True when it was deleted; false when a writer holds it, when nothing or no
// regular file is there (a link is not followed), or when the name meanwhile leads to another
// file. On a file system without locks it is deleted as if the turn were taken, as writers
// there write unserialised. Throws Erro with the system's description.
bool apagar_temporario_largado(const std::filesystem::path& temporario);

// One replacement of a batch: "<name>.salvando" written with the writers' turn on it held, but
// neither flushed nor renamed yet. The batch flushes all its files (`gravar_no_disco`, side by
// side), then renames each over its target with `substituir`, and flushes each folder once
// (sincronizar_pasta): a file and a folder flush one after the other per file would cost the
// batch most of its time. One dropped before `substituir` deletes its temporary file. Throws
// Erro as gravar_atomico does.
class SubstituicaoPreparada {
public:
    SubstituicaoPreparada(std::filesystem::path destino, std::string_view conteudo);
    SubstituicaoPreparada(SubstituicaoPreparada&& outra) noexcept;
    SubstituicaoPreparada& operator=(SubstituicaoPreparada&&) = delete;
    ~SubstituicaoPreparada();

    const std::filesystem::path& destino() const { return destino_; }
    // Flushes the temporary file's bytes to disk (fdatasync).
    void gravar_no_disco();
    void substituir();

private:
    std::filesystem::path destino_;
    int fd_ = -1;  // the temporary file, its turn held until the rename or the drop
};

// Flushes a folder's entries (after renames in it). A file system that cannot flush folders is
// no failure.
void sincronizar_pasta(const std::filesystem::path& pasta);

// The whole file's bytes. Throws Erro with the system's description.
std::string ler_arquivo_inteiro(const std::filesystem::path& caminho);

// The same in two steps, for a caller that keeps the file open after reading it: the open file,
// then its whole bytes. Throw as ler_arquivo_inteiro does.
Descritor abrir_para_ler(const std::filesystem::path& caminho);
std::string ler_arquivo_aberto(int fd, const std::filesystem::path& caminho);

// Whether anything is at `caminho`, a link counting as itself (not followed).
bool existe(const std::filesystem::path& caminho);

// Whether `caminho` leads to a folder (through a link too).
bool pasta_existente(const std::filesystem::path& caminho);

// Renames `origem` to `destino` only when nothing exists at `destino`: false when something
// does (nothing is changed then). Throws Erro with the system's description on other failures.
bool renomear_sem_substituir(const std::filesystem::path& origem, const std::filesystem::path& destino);

// Claims a new name: creates the folder, or the empty file, only when nothing exists there;
// false when something does. Throws Erro with the system's description on other failures.
bool criar_pasta_nova(const std::filesystem::path& caminho);
bool criar_arquivo_novo(const std::filesystem::path& caminho);

// The failure text of a system call on `caminho`: the system's description and the path.
Erro erro_do_sistema(int codigo, const std::filesystem::path& caminho);

}  // namespace quintara
