#include "host/despertar.hpp"

#include <gtk/gtk.h>

#include <algorithm>

namespace quintara {

void Despertar::veu(bool erguido) {
    erguido_ = erguido;
}

void Despertar::mouse(bool apertou) {
    erguido_ = false;
    if (apertou) seguras_.clear();
}

DestinoDaTecla Despertar::tecla(const GdkEventKey* tecla) {
    const std::uint16_t chave = tecla->hardware_keycode;
    const auto segura = std::find(seguras_.begin(), seguras_.end(), chave);
    if (tecla->type == GDK_KEY_RELEASE) {
        // A release of a key pressed before the press began goes where its press went.
        if (segura == seguras_.end()) return DestinoDaTecla::pagina;
        seguras_.erase(segura);
        return DestinoDaTecla::retida;
    }
    if (!seguras_.empty()) {
        // A key held down repeats its press without a release in between.
        if (segura == seguras_.end()) seguras_.push_back(chave);
        return DestinoDaTecla::retida;
    }
    if (!erguido_) return DestinoDaTecla::pagina;
    // The page takes its veil away once told; the keys after this press are the user's typing.
    erguido_ = false;
    seguras_.push_back(chave);
    return DestinoDaTecla::despertou;
}

}  // namespace quintara
