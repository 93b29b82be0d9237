/*
 * Runs each password command as one sequence: take the turn, check the password or code, load the
 * key through the turn, then run the whole-vault passes with the command's own copy of the key.
 * Opening and protecting share concluir_abertura. Removal runs the passes the other way and
 * deletes the password file last, under the write lock, once every sealed file has been opened.
 */
#include "cofre/protecao.hpp"

#include "cofre/conteudo_cifrado.hpp"
#include "cofre/pastas_neutras.hpp"
#include "cofre/senha_do_cofre.hpp"
#include "cofre/sobras.hpp"
#include "cofre/trava_de_escrita.hpp"
#include "cofre/vez_da_senha.hpp"
#include "comum/arquivo.hpp"
#include "comum/erro.hpp"
#include "cripto/cabecalho.hpp"
#include "cripto/senha.hpp"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

namespace quintara {

namespace {

// Deletes the password file and makes the deletion durable before the key is let go.
void apagar_arquivo_de_senha(const std::filesystem::path& pasta_cofre) {
    const std::filesystem::path arquivo = pasta_cofre / ARQUIVO_DE_SENHA;
    if (::unlink(arquivo.c_str()) != 0) throw erro_do_sistema(errno, arquivo);
    const int fd = ::open(pasta_cofre.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw erro_do_sistema(errno, pasta_cofre);
    const int sincronizado = ::fsync(fd);
    // errno is saved before close, which may overwrite it.
    const int erro = errno;
    ::close(fd);
    // EINVAL means the file system cannot sync a directory, so the unlink stands without the sync.
    if (sincronizado != 0 && erro != EINVAL) throw erro_do_sistema(erro, pasta_cofre);
}

}  // namespace

void concluir_abertura(const std::filesystem::path& pasta_cofre, const Chave& chave) {
    cifrar_arquivos_cofre(pasta_cofre, chave);
    apagar_sobras_de_gravacao(pasta_cofre);
    neutralizar_pastas_pacientes(pasta_cofre, chave);
}

std::string proteger_cofre(const std::filesystem::path& pasta_cofre, std::string_view senha, const Kdf& kdf) {
    const VezDaSenha vez;
    // The password rule is checked before the existing-password refusal, so a password that breaks
    // the rule gets the rule's error even in a protected vault.
    validar_senha(senha);
    if (cofre_tem_senha(pasta_cofre)) throw Erro("Este cofre já tem senha.");
    const NovaProtecao protecao = nova_protecao(senha, kdf);  // its key is wiped when it goes
    // From this write on, the vault is protected. If a later step fails, the next opening runs
    // concluir_abertura again.
    gravar_cabecalho(pasta_cofre, protecao.cabecalho);
    // The answer is ignored. A lock that arrived meanwhile keeps the store empty, but the passes
    // still run with this copy of the key.
    vez.carregar_chave(protecao.chave_dados);
    concluir_abertura(pasta_cofre, protecao.chave_dados);
    return protecao.codigo;
}

void abrir_cofre_com_senha(const std::filesystem::path& pasta_cofre, std::string_view senha) {
    const VezDaSenha vez;
    const Chave chave = conferir_senha(pasta_cofre, senha);
    vez.carregar_chave(chave);
    concluir_abertura(pasta_cofre, chave);
}

void abrir_cofre_com_codigo(const std::filesystem::path& pasta_cofre, std::string_view codigo, std::string_view nova) {
    const VezDaSenha vez;
    const Chave chave = conferir_codigo(pasta_cofre, codigo);
    // The new password is written before the passes run, so a failing pass still leaves the
    // forgotten password replaced.
    definir_nova_senha(pasta_cofre, chave, nova);
    vez.carregar_chave(chave);
    concluir_abertura(pasta_cofre, chave);
}

void trocar_senha_do_cofre(const std::filesystem::path& pasta_cofre, std::string_view atual, std::string_view nova) {
    const VezDaSenha vez;
    const Chave chave = conferir_senha(pasta_cofre, atual);
    definir_nova_senha(pasta_cofre, chave, nova);
}

void remover_senha_do_cofre(const std::filesystem::path& pasta_cofre, std::string_view senha) {
    const VezDaSenha vez;
    const Chave chave = conferir_senha(pasta_cofre, senha);
    vez.carregar_chave(chave);
    devolver_nomes_legiveis(pasta_cofre, chave);
    decifrar_arquivos_cofre(pasta_cofre, chave);
    apagar_sobras_de_gravacao(pasta_cofre);
    // Saves went on during the pass, sealed while the password file existed. With writes held
    // back, a last walk opens those, and only then may the file that makes them readable go.
    const auto trava = travar_escritas_do_cofre();
    decifrar_arquivos_cofre(pasta_cofre, chave);
    apagar_arquivo_de_senha(pasta_cofre);
    limpar_chave_sessao();
}

}  // namespace quintara
