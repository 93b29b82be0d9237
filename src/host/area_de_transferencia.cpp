#include "host/area_de_transferencia.hpp"

#include <webkit2/webkit2.h>

namespace quintara {

namespace {

// A page that asks to read the clipboard is refused; any other request keeps WebKit's default.
gboolean ao_pedir_permissao(WebKitWebView*, WebKitPermissionRequest* pedido, gpointer) {
    if (!WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(pedido)) return FALSE;
    webkit_permission_request_deny(pedido);
    return TRUE;
}

}  // namespace

void permitir_copiar(WebKitWebView* vista) {
    // Writes follow WebKit's own rule: during a click or a key press. The setting that would let
    // any script use the clipboard (javascript-can-access-clipboard) stays off, since it lets a
    // page read it without asking.
    g_signal_connect(vista, "permission-request", G_CALLBACK(ao_pedir_permissao), nullptr);
}

}  // namespace quintara
