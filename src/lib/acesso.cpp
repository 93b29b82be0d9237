/*
 * Builds the access table from two capability documents compiled into the program, and answers
 * whether a command may run in a window. montar_listas_de_acesso maps each router command to its
 * permission name, ler_capacidade turns each capability's permissions back into commands, and
 * ListasDeAcesso indexes capabilities by command. verificar_acesso then matches the window label
 * against the patterns of each capability that names the command.
 */
#include "lib/acesso.hpp"

#include "comum/json.hpp"
#include "lib/roteador.hpp"

#include <stdexcept>

namespace quintara {

extern const std::string_view CONFIG_CAPACIDADE_COFRE;
extern const std::string_view CONFIG_CAPACIDADE_PAINEL;

namespace {

// Reads one capability's JSON; a permission that the manifest lacks throws, naming both the
// capability and that permission.
Capacidade ler_capacidade(std::string_view texto, const std::map<std::string, std::string>& manifesto) {
    const auto dados = ler_json_estrito(texto);
    if (!dados || !dados->is_object()) throw std::runtime_error("capacidade com JSON inválido");
    Capacidade capacidade{.identificador = dados->at("identificador").get<std::string>(),
                          .janelas = dados->at("janelas").get<std::vector<std::string>>(),
                          .comandos = {}};
    for (const Json& permissao : dados->at("permissoes")) {
        const auto achada = manifesto.find(permissao.get<std::string>());
        if (achada == manifesto.end()) {
            throw std::runtime_error("permissão desconhecida em " + capacidade.identificador + ": " +
                                     permissao.get<std::string>());
        }
        capacidade.comandos.push_back(achada->second);
    }
    return capacidade;
}

}  // namespace

std::string permissao_de(std::string_view comando) {
    std::string permissao = "allow-";
    // For example, "abrir_cofre" becomes "allow-abrir-cofre".
    for (char c : comando) permissao += (c == '_') ? '-' : c;
    return permissao;
}

ListasDeAcesso::ListasDeAcesso(std::vector<Capacidade> capacidades) : capacidades_(std::move(capacidades)) {
    for (std::size_t i = 0; i < capacidades_.size(); ++i) {
        // Indices into capacidades_, which the constructor fills once and nothing changes
        // afterwards; concessoes turns them into pointers into that vector.
        for (const std::string& comando : capacidades_[i].comandos) tabela_[comando].push_back(i);
    }
}

std::vector<const Capacidade*> ListasDeAcesso::concessoes(std::string_view comando) const {
    std::vector<const Capacidade*> achadas;
    if (auto entrada = tabela_.find(comando); entrada != tabela_.end()) {
        for (std::size_t i : entrada->second) achadas.push_back(&capacidades_[i]);
    }
    return achadas;
}

ListasDeAcesso montar_listas_de_acesso() {
    std::map<std::string, std::string> manifesto;
    // Keyed by permission so that ler_capacidade can map a permission back to its command; should
    // two commands give the same permission, emplace keeps the first.
    for (std::string_view comando : nomes_dos_comandos()) manifesto.emplace(permissao_de(comando), comando);
    return ListasDeAcesso({ler_capacidade(CONFIG_CAPACIDADE_COFRE, manifesto),
                           ler_capacidade(CONFIG_CAPACIDADE_PAINEL, manifesto)});
}

bool casa_padrao(std::string_view padrao, std::string_view texto) {
    // Greedy match with one backtrack point, the last "*" seen.
    std::size_t p = 0, t = 0, estrela = std::string_view::npos, retorno = 0;
    while (t < texto.size()) {
        if (p < padrao.size() && padrao[p] == '*') {
            estrela = p++;
            retorno = t;
        } else if (p < padrao.size() && padrao[p] == texto[t]) {
            ++p;
            ++t;
        } else if (estrela != std::string_view::npos) {
            // On a mismatch after a star, the star takes one more text character and matching
            // resumes after it. With "a*c" on "abcbc", the first "c" matches, the next "b" fails,
            // and the star grows until the last "c" ends both.
            p = estrela + 1;
            t = ++retorno;
        } else {
            return false;
        }
    }
    while (p < padrao.size() && padrao[p] == '*') ++p;
    return p == padrao.size();
}

// Admitted at the first matching pattern of any capability that names the command; for example,
// "main*" admits the label "main-2".
std::optional<std::string> verificar_acesso(const ListasDeAcesso& listas, std::string_view comando,
                                            std::string_view rotulo_janela, bool pagina_propria) {
    if (pagina_propria) {
        for (const Capacidade* capacidade : listas.concessoes(comando)) {
            for (const std::string& padrao : capacidade->janelas) {
                if (casa_padrao(padrao, rotulo_janela)) return std::nullopt;
            }
        }
    }
    return "Command " + std::string(comando) + " not allowed by ACL";
}

}  // namespace quintara
