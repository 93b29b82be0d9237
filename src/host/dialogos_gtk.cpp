#include "host/dialogos_gtk.hpp"

#include "comum/erro.hpp"
#include "host/principal.hpp"

#include <gtk/gtk.h>

#include <future>
#include <memory>
#include <stdexcept>

namespace quintara {

namespace {

using Escolha = std::optional<std::filesystem::path>;

struct Espera {
    std::promise<Escolha> promessa;
};

void ao_responder(GtkNativeDialog* dialogo, gint resposta, gpointer dados) {
    std::unique_ptr<Espera> espera(static_cast<Espera*>(dados));
    if (resposta != GTK_RESPONSE_ACCEPT) {
        espera->promessa.set_value(std::nullopt);
    } else if (gchar* nome = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialogo))) {
        espera->promessa.set_value(std::filesystem::path(nome));
        g_free(nome);
    } else {
        espera->promessa.set_exception(
            std::make_exception_ptr(Erro("A pasta escolhida não é uma pasta deste computador.")));
    }
    g_object_unref(dialogo);
}

}  // namespace

std::optional<std::filesystem::path> DialogosGtk::escolher_pasta(const std::string& titulo) {
    // On the main thread the loop could never deliver the answer this call waits for.
    if (principal::nesta_linha()) throw std::logic_error("escolher_pasta called on the main thread");
    auto espera = std::make_unique<Espera>();
    std::future<Escolha> escolha = espera->promessa.get_future();
    principal::enviar([this, titulo, espera = espera.release()] {
        GtkFileChooserNative* dialogo = gtk_file_chooser_native_new(
            titulo.c_str(), pai_ ? pai_() : nullptr, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Escolher", "_Cancelar");
        gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialogo), TRUE);
        g_signal_connect(dialogo, "response", G_CALLBACK(ao_responder), espera);
        gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialogo));
    });
    return escolha.get();
}

}  // namespace quintara
