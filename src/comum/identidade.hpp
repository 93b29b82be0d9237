#pragma once
// The application's fixed identity, its main window and its content-security policy, read from
// the data compiled into the program (config/aplicacao.json).

#include <string>

namespace quintara {

struct JanelaConfigurada {
    std::string rotulo;
    std::string endereco;
    std::string titulo;
    int largura = 0;
    int altura = 0;
    int largura_minima = 0;
    int altura_minima = 0;
};

struct Identidade {
    std::string produto;
    std::string versao;
    std::string identificador;  // reverse-domain name: settings folder, credential-store service
    std::string descricao;
    std::string executavel;
    std::string servidor_padrao;  // the platform's https origin, used unless the user chose another
    std::string agente_usuario;   // the User-Agent of every request to the platform or the NFS-e API
    JanelaConfigurada janela;
    std::string politica_de_conteudo;  // directives joined by "; "
};

// Read once, on first use. Throws std::runtime_error if the compiled-in data is malformed,
// which only a broken build can cause.
const Identidade& identidade();

}  // namespace quintara
