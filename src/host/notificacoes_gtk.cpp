#include "host/notificacoes_gtk.hpp"

#include "host/principal.hpp"

#include <gio/gio.h>

namespace quintara {

void NotificacoesGtk::mostrar(const std::string& titulo, const std::string& corpo) {
    principal::enviar([aplicacao = aplicacao_, titulo, corpo] {
        GNotification* notificacao = g_notification_new(titulo.c_str());
        g_notification_set_body(notificacao, corpo.c_str());
        // No id: each notice stands on its own instead of replacing the previous one.
        g_application_send_notification(aplicacao, nullptr, notificacao);
        g_object_unref(notificacao);
    });
}

}  // namespace quintara
