#pragma once
// Which window may send which command.
//
// Two capabilities (config/capacidades/) each name window-label patterns and the commands they
// allow; the resolved table maps a command to the capabilities that admit it. A command that no
// capability names, and every call from a page that is not the application's own, is refused.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quintara {

struct Capacidade {
    std::string identificador;
    std::vector<std::string> janelas;   // glob patterns over the whole label; "*" is any run
    std::vector<std::string> comandos;  // resolved from the capability's "allow-" permissions
};

class ListasDeAcesso {
public:
    explicit ListasDeAcesso(std::vector<Capacidade> capacidades);

    // The capabilities that name `comando` (empty when none does).
    std::vector<const Capacidade*> concessoes(std::string_view comando) const;

    const std::vector<Capacidade>& capacidades() const { return capacidades_; }

private:
    std::vector<Capacidade> capacidades_;
    std::map<std::string, std::vector<std::size_t>, std::less<>> tabela_;
};

// The lists compiled into the program, checked against the router's commands: a permission
// that names no command is a build defect and throws std::runtime_error.
ListasDeAcesso montar_listas_de_acesso();

// The permission that allows `comando`: "allow-" and the name with "_" written as "-".
std::string permissao_de(std::string_view comando);

// Case-sensitive glob over the whole text; "*" matches any run of characters, none included.
bool casa_padrao(std::string_view padrao, std::string_view texto);

// nullopt when the call is admitted; otherwise the refusal sentence
// "Command <name> not allowed by ACL".
std::optional<std::string> verificar_acesso(const ListasDeAcesso& listas, std::string_view comando,
                                            std::string_view rotulo_janela, bool pagina_propria);

}  // namespace quintara
