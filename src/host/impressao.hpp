#pragma once
// Printing from a page: the page's window.print() reaches WebKit's print operation. A person gets
// the print dialog over the page's window, offering A4 with the page's margins; an automated run
// that names a PDF file gets every print written to that file on A4, without a dialog, so that a
// test can look at what would have been printed.

#include <filesystem>
#include <optional>

typedef struct _WebKitWebView WebKitWebView;

namespace quintara {

// Main thread; once per view, before its page loads.
void ligar_impressao(WebKitWebView* vista, const std::optional<std::filesystem::path>& arquivo_automatico);

}  // namespace quintara
