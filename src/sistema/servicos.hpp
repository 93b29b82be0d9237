#pragma once
// The operating-system services the commands use, installed once at start-up: the real ones by
// the program, in-process fakes by the unit tests.

namespace quintara {

class Credenciais;
class Dialogos;
class Janelas;
class Navegador;
class Notificacoes;
class GerenciadorDeArquivos;
class Lixeira;

struct Servicos {
    Credenciais* credenciais = nullptr;
    Dialogos* dialogos = nullptr;
    Janelas* janelas = nullptr;
    Notificacoes* notificacoes = nullptr;
    Navegador* navegador = nullptr;
    Lixeira* lixeira = nullptr;
    GerenciadorDeArquivos* gerenciador_de_arquivos = nullptr;
};

void instalar_servicos(const Servicos& servicos);

// The installed services; throws std::logic_error when start-up forgot to install them.
const Servicos& servicos();

Credenciais& credenciais();
Dialogos& dialogos();
Janelas& janelas();
Notificacoes& notificacoes();
Navegador& navegador();
Lixeira& lixeira();
GerenciadorDeArquivos& gerenciador_de_arquivos();

}  // namespace quintara
