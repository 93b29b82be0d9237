#pragma once
// The web view's own context menu, in every window of the program: the one place that decides what
// it offers. A browser's menu is made for pages of the web; here the page is the program itself, and
// an item that moves the page, opens a window, copies an address of the program's own or downloads
// what the program never fetches does nothing at best, while reloading the page closes every tab and
// loses the words typed in the second before their save. So a menu offers:
// - in text: cut, copy, paste, paste as plain text, delete, select all, emoji, Unicode control
//   characters, the spelling items; of the font's, bold and italic, which the editor keeps (it
//   keeps no underline, and the web view never enables "Outline");
// - on a link: opening it and copying its address, only for a web address, which goes to the
//   system browser; a link of the program's own pages offers nothing there (a click follows it), and
//   no link is downloaded;
// - on an image: copying it; saving it only where the window saves the vault's images it shows
//   (an object address of its page), under the vault file's own name (host/salvar_imagem.hpp);
// - nothing else: no back, forward, stop or reload, no new window, no image's address (the pages
//   show only images of their own, from data or bytes they read), no inspector, no media.
// "Colar" pastes as the window's paste keys do where it has keys of its own (images from other
// programs). A menu left empty is not shown.

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace quintara {

// Where a menu opens: what lies under the pointer, and the page it lies on.
struct LugarDoMenu {
    std::string link;    // the link's address; empty where there is none
    std::string imagem;  // the image's address; empty where there is none
    std::string pagina;  // the address the window shows
};

// What a window's menu can do beyond the web view's own items.
struct AcoesDoMenu {
    // "Colar" of the window's own; none where the web view's own paste stays.
    std::function<void()> colar;
    // Saves the vault's image at an object address of the page; none where the window saves none.
    std::function<void(const std::string& endereco)> salvar_imagem;
    // The window shows the platform's data, whose outside links go to the browser only when https.
    bool so_https = false;
};

// Whether the web view's own item `acao` works at `lugar` in a window with `acoes`. Separators and
// the items of the host's own count as working.
bool oferecido(WebKitContextMenuAction acao, const LugarDoMenu& lugar, const AcoesDoMenu& acoes);

// `menu` as the window offers it at `lugar`: what is not `oferecido` taken out, submenus included,
// then the separators left at either end or side by side and the submenus left empty; "Colar" and
// "Salvar imagem como" made the window's own `acoes` where it has them, in the web view's own words.
void montar_menu(WebKitContextMenu* menu, const LugarDoMenu& lugar, const AcoesDoMenu& acoes);

// Every menu `vista` opens goes through montar_menu. Main thread only; for the life of the view.
void montar_menu_da_vista(WebKitWebView* vista, AcoesDoMenu acoes);

}  // namespace quintara
