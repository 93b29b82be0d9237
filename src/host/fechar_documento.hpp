#pragma once
// A document window saves its text before it closes. Its page offers `cofreAntesDeFechar`, which
// saves a pending change; the host calls it when the window is asked to close and closes the
// window once it has answered, has failed, or a short time has passed, whichever comes first.

#include <chrono>
#include <functional>

typedef struct _WebKitWebView WebKitWebView;

namespace quintara {

// How long a closing document window waits for its page to save.
inline constexpr std::chrono::milliseconds PRAZO_DO_SALVAR_AO_FECHAR{2000};

// Main thread only. Runs `fechar` exactly once, on the main thread.
void salvar_antes_de_fechar(WebKitWebView* vista, std::function<void()> fechar);

}  // namespace quintara
