/*
 * Opens web addresses with GIO's default handler for the URI, after endereco_web has accepted
 * them; the single NavegadorGio is a function-local static.
 */
#include "sistema/navegador_gio.hpp"

#include "comum/erro.hpp"
#include "comum/url.hpp"

#include <gio/gio.h>

namespace quintara {

namespace {

class NavegadorGio final : public Navegador {
public:
    void abrir(const std::string& endereco) override {
        // Only web addresses: a file: or custom-scheme address could start any local program.
        if (!endereco_web(endereco)) throw Erro("Só endereços http ou https podem ser abertos no navegador.");
        GError* erro = nullptr;
        if (!g_app_info_launch_default_for_uri(endereco.c_str(), nullptr, &erro)) {
            // Copies the message before g_clear_error frees the error and resets the pointer to
            // null.
            const std::string texto = erro ? erro->message : "nenhum navegador respondeu";
            g_clear_error(&erro);
            throw Erro("Não consegui abrir o navegador: " + texto);
        }
    }
};

}  // namespace

Navegador& navegador_do_sistema() {
    static NavegadorGio unico;
    return unico;
}

}  // namespace quintara
