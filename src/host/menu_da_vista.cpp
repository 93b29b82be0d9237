/*
 * Trims the web view's context menu each time it opens and routes two of its items to the window's
 * own code. ao_abrir_menu reads the link, image and page address under the pointer and hands them,
 * with the window's AcoesDoMenu, to montar_menu. montar_menu first removes every item oferecido
 * refuses, pruning submenus first and dropping any left empty, and then removes stray separators.
 * Only after that does it swap the web view's paste and save-image items for ones that call the
 * window's functions. oferecido relies on decidir_navegacao, so a link is offered only where a
 * click would send it to the system browser.
 */
#include "host/menu_da_vista.hpp"

#include "comum/url.hpp"
#include "host/navegacao.hpp"

#include <utility>

namespace quintara {

namespace {

// A link the menu opens goes where a click on it would: only a web address leaves for the system
// browser, the program's own pages stay put, anything else goes nowhere.
bool abre_no_navegador(const LugarDoMenu& lugar, const AcoesDoMenu& acoes, bool nova_janela) {
    return !lugar.link.empty() && decidir_navegacao(lugar.link, nova_janela, acoes.so_https, lugar.pagina) ==
                                      DestinoDaNavegacao::navegador_do_sistema;
}

// A null node is not a separator, so a neighbour that may not exist can be tested directly.
bool separador(GList* item) {
    return item && webkit_context_menu_item_is_separator(static_cast<WebKitContextMenuItem*>(item->data));
}

void tirar_o_que_nao_serve(WebKitContextMenu* menu, const LugarDoMenu& lugar, const AcoesDoMenu& acoes) {
    // The next node is read before any removal, so the walk goes on after the current item has
    // left the list.
    for (GList* item = webkit_context_menu_get_items(menu); item;) {
        GList* seguinte = item->next;
        auto* entrada = static_cast<WebKitContextMenuItem*>(item->data);
        WebKitContextMenu* submenu = webkit_context_menu_item_get_submenu(entrada);
        // The submenu is pruned first, so its emptiness is judged on what survives.
        if (submenu) tirar_o_que_nao_serve(submenu, lugar, acoes);
        const bool vazio = submenu && webkit_context_menu_get_n_items(submenu) == 0;
        // An item goes when its submenu ended up empty or when oferecido refuses its action.
        if (vazio || !oferecido(webkit_context_menu_item_get_stock_action(entrada), lugar, acoes)) {
            webkit_context_menu_remove(menu, entrada);
        }
        item = seguinte;
    }
    // A separator stands between two groups of items, never at an end or beside another.
    for (GList* item = webkit_context_menu_get_items(menu); item;) {
        GList* seguinte = item->next;
        if (separador(item) && (!item->prev || !seguinte || separador(seguinte))) {
            webkit_context_menu_remove(menu, static_cast<WebKitContextMenuItem*>(item->data));
        }
        item = seguinte;
    }
}

// The first item of the web view's own `acao` in `menu` (not in its submenus); none when absent.
WebKitContextMenuItem* item_de(WebKitContextMenu* menu, WebKitContextMenuAction acao) {
    // Top-level items only, in menu order; the first match wins.
    for (GList* item = webkit_context_menu_get_items(menu); item; item = item->next) {
        auto* entrada = static_cast<WebKitContextMenuItem*>(item->data);
        if (webkit_context_menu_item_get_stock_action(entrada) == acao) return entrada;
    }
    return nullptr;
}

// Puts in place of the web view's own `item` one that runs `fazer`, enabled as that one was, with
// its words in the user's language (`reserva` should the web view give none).
void trocar(WebKitContextMenu* menu, WebKitContextMenuItem* item, const char* nome, const char* reserva,
            std::function<void()> fazer) {
    // The std::function lives on the heap, owned by the "activate" connection, and is deleted by
    // the destroy notify when that connection goes away.
    GSimpleAction* acao = g_simple_action_new(nome, nullptr);
    // Copies the original's enabled state, so an item the web view greyed out stays greyed out.
    g_simple_action_set_enabled(acao, g_action_get_enabled(webkit_context_menu_item_get_gaction(item)));
    g_signal_connect_data(
        acao, "activate",
        G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer f) { (*static_cast<std::function<void()>*>(f))(); }),
        new std::function<void()>(std::move(fazer)),
        +[](gpointer f, GClosure*) { delete static_cast<std::function<void()>*>(f); }, GConnectFlags(0));
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GtkAction* original = webkit_context_menu_item_get_action(item);
    // The label is copied into a std::string; when the original has no GtkAction or no label, the
    // fallback reserva is used.
    const std::string rotulo = original && gtk_action_get_label(original) ? gtk_action_get_label(original) : reserva;
    G_GNUC_END_IGNORE_DEPRECATIONS
    const gint posicao = g_list_index(webkit_context_menu_get_items(menu), item);
    webkit_context_menu_insert(menu, webkit_context_menu_item_new_from_gaction(G_ACTION(acao), rotulo.c_str(), nullptr),
                               posicao);
    webkit_context_menu_remove(menu, item);
    // Drops the reference g_simple_action_new returned, leaving the action to the menu item built
    // from it.
    g_object_unref(acao);
}

gboolean ao_abrir_menu(WebKitWebView* vista, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult* alvo,
                       gpointer dados) {
    // A null link, image or page becomes an empty string, so LugarDoMenu never holds a null.
    const char* link =
        webkit_hit_test_result_context_is_link(alvo) ? webkit_hit_test_result_get_link_uri(alvo) : nullptr;
    const char* imagem =
        webkit_hit_test_result_context_is_image(alvo) ? webkit_hit_test_result_get_image_uri(alvo) : nullptr;
    const char* pagina = webkit_web_view_get_uri(vista);
    montar_menu(menu,
                LugarDoMenu{.link = link ? link : "", .imagem = imagem ? imagem : "", .pagina = pagina ? pagina : ""},
                *static_cast<const AcoesDoMenu*>(dados));
    // Shown with what is left; the web view shows no menu left empty.
    return FALSE;
}

}  // namespace

// Editing, spelling, bold, italic and copy-image items are always offered; every navigation,
// media, download-link and inspector item is always refused. Only the link and save-image items
// depend on where the menu opened.
bool oferecido(WebKitContextMenuAction acao, const LugarDoMenu& lugar, const AcoesDoMenu& acoes) {
    switch (acao) {
        case WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION:
        case WEBKIT_CONTEXT_MENU_ACTION_CUSTOM:
        case WEBKIT_CONTEXT_MENU_ACTION_COPY:
        case WEBKIT_CONTEXT_MENU_ACTION_CUT:
        case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
        case WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT:
        case WEBKIT_CONTEXT_MENU_ACTION_DELETE:
        case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL:
        case WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS:
        case WEBKIT_CONTEXT_MENU_ACTION_UNICODE:
        case WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI:
        case WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS:
        case WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND:
        case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING:
        case WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING:
        case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_GRAMMAR:
        case WEBKIT_CONTEXT_MENU_ACTION_FONT_MENU:
        case WEBKIT_CONTEXT_MENU_ACTION_BOLD:
        case WEBKIT_CONTEXT_MENU_ACTION_ITALIC:
        case WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD: return true;
        case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK: return abre_no_navegador(lugar, acoes, false);
        case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW: return abre_no_navegador(lugar, acoes, true);
        // Copying a link depends only on it being a web address; so_https does not affect it.
        case WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD: return endereco_web(lugar.link);
        case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK:
            return acoes.salvar_imagem && objeto_do_aplicativo(lugar.imagem);
        case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK:
        case WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW:
        case WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_URL_TO_CLIPBOARD:
        case WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW:
        case WEBKIT_CONTEXT_MENU_ACTION_GO_BACK:
        case WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD:
        case WEBKIT_CONTEXT_MENU_ACTION_STOP:
        case WEBKIT_CONTEXT_MENU_ACTION_RELOAD:
        case WEBKIT_CONTEXT_MENU_ACTION_UNDERLINE:
        case WEBKIT_CONTEXT_MENU_ACTION_OUTLINE:
        case WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT:
        case WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW:
        case WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW:
        case WEBKIT_CONTEXT_MENU_ACTION_COPY_VIDEO_LINK_TO_CLIPBOARD:
        case WEBKIT_CONTEXT_MENU_ACTION_COPY_AUDIO_LINK_TO_CLIPBOARD:
        case WEBKIT_CONTEXT_MENU_ACTION_TOGGLE_MEDIA_CONTROLS:
        case WEBKIT_CONTEXT_MENU_ACTION_TOGGLE_MEDIA_LOOP:
        case WEBKIT_CONTEXT_MENU_ACTION_ENTER_VIDEO_FULLSCREEN:
        case WEBKIT_CONTEXT_MENU_ACTION_MEDIA_PLAY:
        case WEBKIT_CONTEXT_MENU_ACTION_MEDIA_PAUSE:
        case WEBKIT_CONTEXT_MENU_ACTION_MEDIA_MUTE:
        case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK:
        case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK: return false;
    }
    // An item of a newer web view than this list knows: nobody has seen it work here.
    return false;
}

// Pruning runs before swapping, so an item is only replaced if it survived the pruning.
void montar_menu(WebKitContextMenu* menu, const LugarDoMenu& lugar, const AcoesDoMenu& acoes) {
    tirar_o_que_nao_serve(menu, lugar, acoes);
    if (acoes.colar) {
        // Paste is replaced only when the window has its own colar; otherwise the web view's paste
        // stays.
        if (WebKitContextMenuItem* colar = item_de(menu, WEBKIT_CONTEXT_MENU_ACTION_PASTE)) {
            trocar(menu, colar, "colar", "_Colar", acoes.colar);
        }
    }
    // Left in only where the window saves the vault's images.
    if (WebKitContextMenuItem* salvar = item_de(menu, WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK)) {
        // Reaching this point means oferecido kept the item, which requires salvar_imagem, so the
        // captured function is never empty. Both it and the address are captured by value, because
        // lugar is a temporary of ao_abrir_menu.
        trocar(menu, salvar, "salvar-imagem", "Sal_var imagem como",
               [salvar_imagem = acoes.salvar_imagem, endereco = lugar.imagem] { salvar_imagem(endereco); });
    }
}

void montar_menu_da_vista(WebKitWebView* vista, AcoesDoMenu acoes) {
    // The AcoesDoMenu moves to the heap, is shared by every menu the view opens, and is deleted by
    // the destroy notify when the handler is disconnected.
    g_signal_connect_data(
        vista, "context-menu", G_CALLBACK(ao_abrir_menu), new AcoesDoMenu(std::move(acoes)),
        +[](gpointer a, GClosure*) { delete static_cast<AcoesDoMenu*>(a); }, GConnectFlags(0));
}

}  // namespace quintara
