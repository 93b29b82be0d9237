#pragma once
// A document window, and the main window with its tabs, save their text before they close. The
// page offers `cofreAntesDeFechar`, which saves every pending change; the host calls it when the
// window is asked to close and closes the window once it has answered, has failed, or a short
// time (`prazo`) has passed, whichever comes first. The core also calls it to have a document window save
// before its file is renamed or deleted.

#include <chrono>
#include <functional>

typedef struct _WebKitWebView WebKitWebView;

namespace quintara {

// How long a closing window waits for its page to save.
inline constexpr std::chrono::milliseconds PRAZO_DO_SALVAR_AO_FECHAR{2000};

// Main thread only. Runs `fechar` (what comes after the save) exactly once, on the main thread.
void salvar_antes_de_fechar(WebKitWebView* vista, std::chrono::milliseconds prazo, std::function<void()> fechar);

}  // namespace quintara
