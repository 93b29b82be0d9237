/*
 * Every vault file read and write passes through here, which decides between sealed and plain
 * bytes. Reads look at the content for the encrypted form and fetch the session key only when they
 * find it. Writes take the vault's write lock, ask whether the vault has a password, and seal
 * under the key before the atomic replace. The overloads that take a Chave never touch the session
 * store, so a long pass keeps using the one key it started with.
 */
#include "cofre/arquivos.hpp"

#include "cofre/trava_de_escrita.hpp"
#include "comum/erro.hpp"
#include "comum/utf8.hpp"
#include "cripto/arquivo_cifrado.hpp"
#include "cripto/chave_sessao.hpp"

namespace quintara {

namespace {

Chave exigir_chave() {
    auto chave = obter_chave_sessao();
    if (!chave) throw Erro(std::string(FRASE_COFRE_TRANCADO));
    return *chave;  // the copy is wiped when the caller's Chave goes
}

}  // namespace

std::string ler_arquivo_cofre(const std::filesystem::path& pasta_cofre, const std::filesystem::path& caminho) {
    std::string bytes = ler_arquivo_inteiro(caminho);
    if (tem_forma_cifrada(bytes)) {
        const Chave chave = exigir_chave();
        return decifrar_conteudo(chave, bytes);
    }
    exigir_cofre_aberto(pasta_cofre);
    return bytes;
}

std::string ler_arquivo_cofre(const std::filesystem::path&, const std::filesystem::path& caminho,
                              const Chave& chave) {
    std::string bytes = ler_arquivo_inteiro(caminho);
    if (tem_forma_cifrada(bytes)) return decifrar_conteudo(chave, bytes);
    return bytes;
}

std::string ler_texto_cofre(const std::filesystem::path& pasta_cofre, const std::filesystem::path& caminho) {
    std::string texto = ler_arquivo_cofre(pasta_cofre, caminho);
    if (!texto_utf8_valido(texto)) throw Erro("O documento não é um texto válido.");
    return texto;
}

void gravar_arquivo_cofre(const std::filesystem::path& pasta_cofre, const std::filesystem::path& caminho,
                          std::string_view bytes) {
    // The lock is held from the password check to the end of the replace. If the check ran outside
    // it, the file could be sealed, or left plain, against a password that changed in between.
    const auto trava = travar_escritas_do_cofre();
    if (cofre_tem_senha(pasta_cofre)) {
        std::string selado;
        {
            const Chave chave = exigir_chave();  // wiped before the disk is touched
            selado = cifrar_conteudo(chave, bytes);
        }
        gravar_atomico(caminho, selado);
        return;
    }
    gravar_atomico(caminho, bytes);
}

void gravar_arquivo_cofre(const std::filesystem::path& pasta_cofre, const std::filesystem::path& caminho,
                          std::string_view bytes, const Chave& chave) {
    const auto trava = travar_escritas_do_cofre();
    if (cofre_tem_senha(pasta_cofre)) {
        gravar_atomico(caminho, cifrar_conteudo(chave, bytes));
        return;
    }
    gravar_atomico(caminho, bytes);
}

}  // namespace quintara
