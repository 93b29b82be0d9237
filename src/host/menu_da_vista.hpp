#pragma once
// The web view's own context menu, in every window of the program. A browser's menu moves its page
// (back, forward, stop, reload); here the page is the program itself, and reloading it closes
// every tab and loses the words typed in the second before their save. Those items go; copying,
// pasting, spelling and the items on links and images stay.

typedef struct _WebKitContextMenu WebKitContextMenu;
typedef struct _WebKitWebView WebKitWebView;

namespace quintara {

// Takes out of `menu` the items that would reload or move the window's page, and the separators
// their going leaves at either end or side by side.
void tirar_itens_de_navegar(WebKitContextMenu* menu);

// Every menu `vista` opens goes through tirar_itens_de_navegar; one left empty is not shown.
// Main thread only; for the life of the view.
void limpar_menu_da_vista(WebKitWebView* vista);

}  // namespace quintara
