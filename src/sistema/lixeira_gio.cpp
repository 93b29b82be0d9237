/*
 * Moves an item to the desktop trash with g_file_trash, through one function-local static
 * LixeiraGio; on failure the GError's message becomes the Erro text.
 */
#include "comum/erro.hpp"
#include "sistema/lixeira.hpp"

#include <gio/gio.h>

namespace quintara {

namespace {

class LixeiraGio final : public Lixeira {
public:
    void mover(const std::filesystem::path& item) override {
        GFile* arquivo = g_file_new_for_path(item.c_str());
        GError* erro = nullptr;
        const gboolean movido = g_file_trash(arquivo, nullptr, &erro);
        g_object_unref(arquivo);
        if (!movido) {
            // The message is copied out before the error that holds it is freed.
            const std::string motivo = erro ? erro->message : "a lixeira não aceitou o item";
            if (erro) g_error_free(erro);
            throw Erro(motivo);
        }
    }
};

}  // namespace

Lixeira& lixeira_do_sistema() {
    static LixeiraGio unica;
    return unica;
}

}  // namespace quintara
