#include "host/teclas_retidas.hpp"

#include <gtk/gtk.h>

#include <utility>

namespace quintara {

namespace {

// How long keys typed after a paste key wait for the paste to go first, at most.
constexpr guint ESPERA_DAS_TECLAS_MS = 2000;

}  // namespace

TeclasRetidas::~TeclasRetidas() {
    if (prazo_) g_source_remove(prazo_);
    for (GdkEvent* tecla : retidas_) gdk_event_free(tecla);
}

void TeclasRetidas::reter() {
    if (retendo_) return;
    retendo_ = true;
    prazo_ = g_timeout_add(
        ESPERA_DAS_TECLAS_MS,
        +[](gpointer t) -> gboolean {
            auto& teclas = *static_cast<TeclasRetidas*>(t);
            teclas.prazo_ = 0;
            teclas.soltar();
            return G_SOURCE_REMOVE;
        },
        this);
}

void TeclasRetidas::guardar(const GdkEventKey* tecla) {
    retidas_.push_back(gdk_event_copy(reinterpret_cast<const GdkEvent*>(tecla)));
}

void TeclasRetidas::soltar() {
    if (!retendo_) return;
    retendo_ = false;
    if (prazo_) g_source_remove(std::exchange(prazo_, 0));
    for (GdkEvent* tecla : std::exchange(retidas_, {})) {
        gtk_main_do_event(tecla);
        gdk_event_free(tecla);
    }
}

}  // namespace quintara
