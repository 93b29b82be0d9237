#pragma once
// A window and the idle veil of its page. The page says when its veil goes up and down (a script
// message); while it is up, the window ends the key press that wakes it before the input method
// and the page see any of it (Despertar), and tells the page, which takes its veil away. The page
// keeps its own guard for what the window cannot see: the moment between its veil rising and the
// window hearing so.

typedef struct _GtkWindow GtkWindow;
typedef struct _WebKitWebView WebKitWebView;

namespace quintara {

// Main thread only; once per window, before its page loads and before any other key handler of
// the window, so that a waking press reaches none of them (a paste from another program's
// clipboard, run for the V of a Ctrl+V).
void ligar_veu_da_janela(GtkWindow* janela, WebKitWebView* vista);

}  // namespace quintara
