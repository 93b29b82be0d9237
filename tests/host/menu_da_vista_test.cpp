#include "host/menu_da_vista.hpp"

#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <vector>

namespace quintara {
namespace {

using Acoes = std::vector<WebKitContextMenuAction>;
constexpr auto SEPARADOR = WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION;

// A menu as the web view proposes it: its own items, in its own words, a separator for SEPARADOR.
WebKitContextMenu* menu_de(const Acoes& acoes) {
    WebKitContextMenu* menu = webkit_context_menu_new();
    for (const auto acao : acoes) {
        webkit_context_menu_append(menu, acao == SEPARADOR ? webkit_context_menu_item_new_separator()
                                                           : webkit_context_menu_item_new_from_stock_action(acao));
    }
    return menu;
}

Acoes acoes_de(WebKitContextMenu* menu) {
    Acoes acoes;
    for (GList* item = webkit_context_menu_get_items(menu); item; item = item->next) {
        acoes.push_back(webkit_context_menu_item_get_stock_action(static_cast<WebKitContextMenuItem*>(item->data)));
    }
    return acoes;
}

// The menus the web view offers in the program's windows (as it proposed them on the pages), and
// what is left of each: nothing that moves or reloads the page; everything else as it was, in its
// order, with no separator at an end or beside another.
TEST(MenuDaVista, TakesOutWhatReloadsOrMovesThePageAndKeepsTheRest) {
    struct Caso {
        const char* onde;
        Acoes proposto;
        Acoes fica;
    };
    const Caso casos[] = {
        {"outside a text field",
         {WEBKIT_CONTEXT_MENU_ACTION_GO_BACK, WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD, WEBKIT_CONTEXT_MENU_ACTION_STOP,
          WEBKIT_CONTEXT_MENU_ACTION_RELOAD},
         {}},
        {"in the editor",
         {WEBKIT_CONTEXT_MENU_ACTION_CUT, WEBKIT_CONTEXT_MENU_ACTION_COPY, WEBKIT_CONTEXT_MENU_ACTION_PASTE,
          WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT, WEBKIT_CONTEXT_MENU_ACTION_DELETE, SEPARADOR,
          WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI, SEPARADOR,
          WEBKIT_CONTEXT_MENU_ACTION_UNICODE},
         {WEBKIT_CONTEXT_MENU_ACTION_CUT, WEBKIT_CONTEXT_MENU_ACTION_COPY, WEBKIT_CONTEXT_MENU_ACTION_PASTE,
          WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT, WEBKIT_CONTEXT_MENU_ACTION_DELETE, SEPARADOR,
          WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI, SEPARADOR,
          WEBKIT_CONTEXT_MENU_ACTION_UNICODE}},
        {"on a misspelt word",
         {WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS, WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS, SEPARADOR,
          WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING, WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING, SEPARADOR,
          WEBKIT_CONTEXT_MENU_ACTION_CUT, WEBKIT_CONTEXT_MENU_ACTION_COPY, WEBKIT_CONTEXT_MENU_ACTION_PASTE},
         {WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS, WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS, SEPARADOR,
          WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING, WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING, SEPARADOR,
          WEBKIT_CONTEXT_MENU_ACTION_CUT, WEBKIT_CONTEXT_MENU_ACTION_COPY, WEBKIT_CONTEXT_MENU_ACTION_PASTE}},
        {"on a link",
         {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK, WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW,
          WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK, WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD},
         {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK, WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW,
          WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK, WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD}},
        {"on an image",
         {WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW, WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK,
          WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD, WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_URL_TO_CLIPBOARD},
         {WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW, WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK,
          WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD, WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_URL_TO_CLIPBOARD}},
        {"on selected text", {WEBKIT_CONTEXT_MENU_ACTION_COPY}, {WEBKIT_CONTEXT_MENU_ACTION_COPY}},
        {"the page's items between others",
         {SEPARADOR, WEBKIT_CONTEXT_MENU_ACTION_GO_BACK, SEPARADOR, WEBKIT_CONTEXT_MENU_ACTION_COPY, SEPARADOR,
          WEBKIT_CONTEXT_MENU_ACTION_RELOAD, SEPARADOR, WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, SEPARADOR,
          WEBKIT_CONTEXT_MENU_ACTION_STOP, SEPARADOR},
         {WEBKIT_CONTEXT_MENU_ACTION_COPY, SEPARADOR, WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL}},
        {"an empty menu", {}, {}},
    };
    for (const Caso& caso : casos) {
        WebKitContextMenu* menu = menu_de(caso.proposto);
        tirar_itens_de_navegar(menu);
        EXPECT_EQ(acoes_de(menu), caso.fica) << caso.onde;
        g_object_unref(menu);
    }
}

}  // namespace
}  // namespace quintara
