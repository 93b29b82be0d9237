#pragma once
// Files a page makes itself (a report, a receipt) and hands to the web view as a download, and the
// vault's images saved from a window's menu (host/salvar_imagem.hpp): the user picks where each
// goes in the save dialog of the page's window (under --automacao with a queue, the queue's
// answer), and a cancelled dialog cancels the download.

typedef struct _WebKitWebContext WebKitWebContext;

namespace quintara {

class Anfitriao;

void atender_downloads(WebKitWebContext* contexto, Anfitriao& anfitriao);

}  // namespace quintara
