#pragma once
// Desktop notifications through GNotification (the desktop's notification service).

#include "sistema/notificacoes.hpp"

typedef struct _GApplication GApplication;

namespace quintara {

class NotificacoesGtk final : public Notificacoes {
public:
    explicit NotificacoesGtk(GApplication* aplicacao) : aplicacao_(aplicacao) {}
    // Any thread; shown from the main thread. A desktop without the service shows nothing.
    void mostrar(const std::string& titulo, const std::string& corpo) override;

private:
    GApplication* aplicacao_;
};

}  // namespace quintara
