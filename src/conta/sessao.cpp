#include "conta/sessao.hpp"

#include "comum/identidade.hpp"
#include "sistema/credenciais.hpp"
#include "sistema/servicos.hpp"

namespace quintara {

std::optional<std::string> ler_token_sessao(const std::string& servidor) {
    try {
        return credenciais().ler(identidade().identificador, servidor);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace quintara
