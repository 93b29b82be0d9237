/*
 * Reads the password state from the file system alone: a regular password file means the vault is
 * protected. The gate adds the key store to tell a locked vault from an open one.
 */
#include "cofre/senha_do_cofre.hpp"

#include "comum/erro.hpp"
#include "cripto/chave_sessao.hpp"

#include <sys/stat.h>

namespace quintara {

bool cofre_tem_senha(const std::filesystem::path& pasta_cofre) {
    struct stat atributos {};
    const std::filesystem::path arquivo = pasta_cofre / ARQUIVO_DE_SENHA;
    return ::stat(arquivo.c_str(), &atributos) == 0 && S_ISREG(atributos.st_mode);
}

void exigir_cofre_aberto(const std::filesystem::path& pasta_cofre) {
    if (cofre_tem_senha(pasta_cofre) && !tem_chave_sessao()) throw Erro(std::string(FRASE_COFRE_TRANCADO));
}

}  // namespace quintara
