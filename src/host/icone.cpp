/*
 * Decodes the icon bytes embedded in the program and, when they decode, makes the image the
 * default icon of every GTK window.
 */
#include "host/icone.hpp"

#include <gtk/gtk.h>

#include <string_view>

namespace quintara {

extern const std::string_view ICONE_DAS_JANELAS;

void definir_icone_das_janelas() {
    GdkPixbufLoader* leitor = gdk_pixbuf_loader_new();
    const bool lido =
        gdk_pixbuf_loader_write(leitor, reinterpret_cast<const guchar*>(ICONE_DAS_JANELAS.data()),
                                ICONE_DAS_JANELAS.size(), nullptr) &&
        gdk_pixbuf_loader_close(leitor, nullptr);
    // The pixbuf belongs to the loader and is taken only after a successful close.
    if (GdkPixbuf* icone = lido ? gdk_pixbuf_loader_get_pixbuf(leitor) : nullptr) gtk_window_set_default_icon(icone);
    // When the write failed, the && skipped the close, so the loader is closed here before it is
    // released.
    if (!lido) gdk_pixbuf_loader_close(leitor, nullptr);
    g_object_unref(leitor);
}

}  // namespace quintara
