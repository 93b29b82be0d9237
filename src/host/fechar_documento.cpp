#include "host/fechar_documento.hpp"

#include <webkit2/webkit2.h>

#include <memory>

namespace quintara {

namespace {

// Shared by the page's answer and the time limit: the first to come closes the window.
struct Fechamento {
    std::function<void()> fechar;
    bool feito = false;

    void concluir() {
        if (feito) return;
        feito = true;
        fechar();
    }
};

// A page that has not loaded yet, or has no editor, has nothing to save: the call answers at once.
constexpr char SALVAR[] = "const salvar = window.cofreAntesDeFechar; if (salvar) await salvar();";

}  // namespace

void salvar_antes_de_fechar(WebKitWebView* vista, std::chrono::milliseconds prazo, std::function<void()> fechar) {
    auto fechamento = std::make_shared<Fechamento>(Fechamento{.fechar = std::move(fechar)});
    webkit_web_view_call_async_javascript_function(
        vista, SALVAR, -1, nullptr, nullptr, nullptr, nullptr,
        +[](GObject* origem, GAsyncResult* resultado, gpointer dados) {
            std::unique_ptr<std::shared_ptr<Fechamento>> guardado(static_cast<std::shared_ptr<Fechamento>*>(dados));
            GError* erro = nullptr;
            JSCValue* valor = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(origem), resultado, &erro);
            // A failed save is the page's to report; the window closes all the same.
            if (valor) g_object_unref(valor);
            if (erro) g_error_free(erro);
            (*guardado)->concluir();
        },
        new std::shared_ptr<Fechamento>(fechamento));
    g_timeout_add_full(
        G_PRIORITY_DEFAULT, static_cast<guint>(prazo.count()),
        +[](gpointer dados) -> gboolean {
            (*static_cast<std::shared_ptr<Fechamento>*>(dados))->concluir();
            return G_SOURCE_REMOVE;
        },
        new std::shared_ptr<Fechamento>(fechamento),
        +[](gpointer dados) { delete static_cast<std::shared_ptr<Fechamento>*>(dados); });
}

}  // namespace quintara
