/*
 * Keeps the installed Servicos in one file-scope value that instalar_servicos overwrites whole.
 * Each accessor returns a reference to the installed object, or throws std::logic_error when its
 * pointer is null.
 */
#include "sistema/servicos.hpp"

#include <stdexcept>

namespace quintara {

namespace {
// Starts with every pointer null, so an accessor called before installation throws; only pointers
// are copied in, so the objects must outlive their installation.
Servicos instalados;
}

void instalar_servicos(const Servicos& novos) {
    instalados = novos;
}

const Servicos& servicos() {
    return instalados;
}

Credenciais& credenciais() {
    if (!instalados.credenciais) throw std::logic_error("credential store not installed");
    return *instalados.credenciais;
}

Dialogos& dialogos() {
    if (!instalados.dialogos) throw std::logic_error("file dialogs not installed");
    return *instalados.dialogos;
}

Janelas& janelas() {
    if (!instalados.janelas) throw std::logic_error("window facility not installed");
    return *instalados.janelas;
}

Notificacoes& notificacoes() {
    if (!instalados.notificacoes) throw std::logic_error("notifications not installed");
    return *instalados.notificacoes;
}

Navegador& navegador() {
    if (!instalados.navegador) throw std::logic_error("URL opener not installed");
    return *instalados.navegador;
}

Lixeira& lixeira() {
    if (!instalados.lixeira) throw std::logic_error("trash not installed");
    return *instalados.lixeira;
}

GerenciadorDeArquivos& gerenciador_de_arquivos() {
    if (!instalados.gerenciador_de_arquivos) throw std::logic_error("file manager not installed");
    return *instalados.gerenciador_de_arquivos;
}

}  // namespace quintara
