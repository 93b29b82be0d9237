#pragma once
// Where a navigation of a window's page may go: only to the application's own pages, and once a
// window shows its page, only to that page again (a reload, one of its anchors): a link followed
// or dropped there, the page's own or another window's, would put another address in its place,
// closing the tabs and losing what was typed. Web addresses go to the system browser instead; a
// file the page made itself (a blob: address of the application's pages) is saved as a download;
// anything else goes nowhere.

#include <string_view>

namespace quintara {

// True for an object address of the application's pages (blob:app://localhost/…): bytes a page
// holds, a file it made or an image it read.
bool objeto_do_aplicativo(std::string_view endereco);

enum class DestinoDaNavegacao { nesta_janela, navegador_do_sistema, baixar, recusada };

// `nova_janela`: the page asked for a new window (window.open, target=_blank), which the
// application never opens for a page. `so_https`: the window shows the platform's data, whose
// outside links go to the browser only when they are https. `pagina_da_janela`: the address the
// window shows now; none (or none of the application's) while its first page is still to come.
DestinoDaNavegacao decidir_navegacao(std::string_view endereco, bool nova_janela, bool so_https = false,
                                     std::string_view pagina_da_janela = {});

}  // namespace quintara
