#include "host/teclas_retidas.hpp"

#include <gtk/gtk.h>

#include <cstdint>
#include <utility>

namespace quintara {

TeclasRetidas::~TeclasRetidas() {
    if (relogio_) g_source_remove(relogio_);
    for (GdkEvent* tecla : retidas_) gdk_event_free(tecla);
}

unsigned TeclasRetidas::reter(std::uint32_t desde) {
    if (retendo_) return vez_;
    retendo_ = true;
    desde_ = desde;
    relogio_ = g_timeout_add(
        static_cast<guint>(prazo_.count()),
        +[](gpointer t) -> gboolean {
            auto& teclas = *static_cast<TeclasRetidas*>(t);
            teclas.relogio_ = 0;
            teclas.soltar_agora();
            return G_SOURCE_REMOVE;
        },
        this);
    return ++vez_;
}

bool TeclasRetidas::guardar(const GdkEventKey* tecla) {
    // X times wrap around: a key is older than the hold when it lies behind its start. A key
    // without a time cannot be placed against the paste key, and the web view's second pass always
    // carries its key's own time: it is held like a key typed now, whatever the clock reads.
    const bool comparaveis = desde_ != GDK_CURRENT_TIME && tecla->time != GDK_CURRENT_TIME;
    if (comparaveis && static_cast<std::int32_t>(tecla->time - desde_) < 0) return false;
    retidas_.push_back(gdk_event_copy(reinterpret_cast<const GdkEvent*>(tecla)));
    return true;
}

void TeclasRetidas::soltar(unsigned vez) {
    if (vez == vez_) soltar_agora();
}

void TeclasRetidas::soltar_agora() {
    if (!retendo_) return;
    retendo_ = false;
    if (relogio_) g_source_remove(std::exchange(relogio_, 0));
    for (GdkEvent* tecla : std::exchange(retidas_, {})) {
        gtk_main_do_event(tecla);
        gdk_event_free(tecla);
    }
}

}  // namespace quintara
