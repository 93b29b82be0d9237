#pragma once
// Printing from a page. The page's window.print() is handed to the host through a script message
// and returns at once; the host answers it without holding any page. WebKit's own answer to
// window.print() would run its print dialog while the page's call waits, and that wait holds every
// page of the web process (every window of the vault), with GTK's grab dropping the window
// manager's close of every window besides.
//
// A person gets the print dialog over the page's window, offering A4 with the page's margins (as
// WebKit's own dialog, whose settings it hands on); while it is open that window's page takes no
// input, and its script and every other window's run on. It is taken down, as a cancel, as the
// window's other dialogs are (host/dialogos_da_janela.hpp). An automated run that names a PDF file
// gets every print written to that file on A4, without a dialog, so that a test can look at what
// would have been printed.

#include <filesystem>

typedef struct _WebKitWebView WebKitWebView;

namespace quintara {

struct ImpressaoDasPaginas {
    enum class Modo {
        dialogo,  // the print dialog over the page's window
        arquivo,  // every print written to `arquivo`, a PDF file, without a dialog
        nenhuma,  // left to WebKit, which ignores window.print() in a page controlled by automation
    };
    Modo modo = Modo::dialogo;
    std::filesystem::path arquivo;
};

// Main thread; once per view, before its page loads.
void ligar_impressao(WebKitWebView* vista, const ImpressaoDasPaginas& impressao);

}  // namespace quintara
