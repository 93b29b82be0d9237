/*
 * Reaches the credential-store entry that holds the session token, keyed by the application
 * identifier and the platform address. Writing goes through a CredencialSessao built only when the
 * store exists. Reading and deleting catch every std::exception, so a failing store reads as no
 * token.
 */
#include "conta/sessao.hpp"

#include "comum/erro.hpp"
#include "comum/identidade.hpp"
#include "sistema/credenciais.hpp"
#include "sistema/servicos.hpp"

namespace quintara {

void CredencialSessao::gravar(const std::string& token) {
    loja_.gravar(identidade().identificador, servidor_, token);
}

CredencialSessao abrir_credencial_sessao(const std::string& servidor) {
    // Checked before any entry is built, so gravar never runs against an absent store.
    if (!servicos().credenciais) throw Erro("O armazenamento de senhas do sistema não está disponível.");
    return CredencialSessao(*servicos().credenciais, servidor);
}

std::optional<std::string> ler_token_sessao(const std::string& servidor) {
    try {
        return credenciais().ler(identidade().identificador, servidor);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void apagar_token_sessao(const std::string& servidor) {
    try {
        credenciais().apagar(identidade().identificador, servidor);
    } catch (const std::exception&) {
    }
}

}  // namespace quintara
