#pragma once
// Web addresses open with the desktop's default handler for their scheme (GIO).

#include "sistema/navegador.hpp"

namespace quintara {

class NavegadorGtk final : public Navegador {
public:
    void abrir(const std::string& endereco) override;
};

}  // namespace quintara
