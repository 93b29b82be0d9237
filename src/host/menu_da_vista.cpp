#include "host/menu_da_vista.hpp"

#include <webkit2/webkit2.h>

namespace quintara {

namespace {

// What a browser offers to move its page: to the page before or after it, stopping its loading,
// loading it afresh.
bool navega(WebKitContextMenuItem* item) {
    switch (webkit_context_menu_item_get_stock_action(item)) {
        case WEBKIT_CONTEXT_MENU_ACTION_GO_BACK:
        case WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD:
        case WEBKIT_CONTEXT_MENU_ACTION_STOP:
        case WEBKIT_CONTEXT_MENU_ACTION_RELOAD: return true;
        default: return false;
    }
}

bool separador(GList* item) {
    return item && webkit_context_menu_item_is_separator(static_cast<WebKitContextMenuItem*>(item->data));
}

gboolean ao_abrir_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer) {
    tirar_itens_de_navegar(menu);
    // Shown with what is left; the web view shows no menu left empty.
    return FALSE;
}

}  // namespace

void tirar_itens_de_navegar(WebKitContextMenu* menu) {
    GList* item = webkit_context_menu_get_items(menu);
    while (item) {
        GList* seguinte = item->next;
        if (navega(static_cast<WebKitContextMenuItem*>(item->data))) {
            webkit_context_menu_remove(menu, static_cast<WebKitContextMenuItem*>(item->data));
        }
        item = seguinte;
    }
    // A separator stands between two groups of items, never at an end or beside another.
    item = webkit_context_menu_get_items(menu);
    while (item) {
        GList* seguinte = item->next;
        if (separador(item) && (!item->prev || !seguinte || separador(seguinte))) {
            webkit_context_menu_remove(menu, static_cast<WebKitContextMenuItem*>(item->data));
        }
        item = seguinte;
    }
}

void limpar_menu_da_vista(WebKitWebView* vista) {
    g_signal_connect(vista, "context-menu", G_CALLBACK(ao_abrir_menu), nullptr);
}

}  // namespace quintara
