#pragma once
// The clipboard from a page: the application's pages may write to it (a link, a message, a code
// to paste elsewhere), never read what other programs put there.

typedef struct _WebKitWebView WebKitWebView;

namespace quintara {

void permitir_copiar(WebKitWebView* vista);

}  // namespace quintara
