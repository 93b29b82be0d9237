#pragma once
// Opening a web address in the user's browser.

#include <string>

namespace quintara {

class Navegador {
public:
    virtual ~Navegador() = default;
    // Opens an http or https address with the desktop's default handler, never through a shell.
    // Throws Erro for any other address ("Só endereços http ou https podem ser abertos no
    // navegador.") and with the desktop's own text when nothing could be started.
    virtual void abrir(const std::string& endereco) = 0;
};

}  // namespace quintara
