#include "host/dialogos_da_janela.hpp"

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

#include <vector>

namespace quintara {

namespace {

// The dialogs shown over `janela`, each referenced: answering one may destroy another.
std::vector<GtkWidget*> dialogos_sobre(GtkWindow* janela) {
    std::vector<GtkWidget*> achados;
    GList* janelas = gtk_window_list_toplevels();
    for (GList* item = janelas; item; item = item->next) {
        auto* outra = GTK_WINDOW(item->data);
        if (gtk_window_get_transient_for(outra) == janela && GTK_IS_DIALOG(outra) &&
            gtk_widget_get_visible(GTK_WIDGET(outra))) {
            achados.push_back(GTK_WIDGET(g_object_ref(outra)));
        }
    }
    g_list_free(janelas);
    return achados;
}

bool qualquer(GtkWidget*) {
    return true;
}

// Whether answering `dialogo` could write or print something: a save dialog or a print dialog.
bool leva_para_fora(GtkWidget* dialogo) {
    if (GTK_IS_PRINT_UNIX_DIALOG(dialogo)) return true;
    return GTK_IS_FILE_CHOOSER(dialogo) &&
           gtk_file_chooser_get_action(GTK_FILE_CHOOSER(dialogo)) == GTK_FILE_CHOOSER_ACTION_SAVE;
}

// Takes down the dialogs over `janela` that `escolher` picks, each after every dialog over it: a
// question's loop is told to end before the dialog that asked it is answered.
void derrubar(GtkWindow* janela, bool (*escolher)(GtkWidget*)) {
    for (GtkWidget* dialogo : dialogos_sobre(janela)) {
        // One gone meanwhile, with the one it stood over, is left as it is.
        if (!gtk_widget_in_destruction(dialogo) && gtk_widget_get_visible(dialogo) && escolher(dialogo)) {
            derrubar_dialogos(GTK_WINDOW(dialogo));
            gtk_dialog_response(GTK_DIALOG(dialogo), GTK_RESPONSE_CANCEL);
        }
        g_object_unref(dialogo);
    }
}

}  // namespace

void derrubar_dialogos(GtkWindow* janela) {
    derrubar(janela, qualquer);
}

void derrubar_saidas(GtkWindow* janela) {
    derrubar(janela, leva_para_fora);
}

}  // namespace quintara
