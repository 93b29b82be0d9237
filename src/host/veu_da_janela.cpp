#include "host/veu_da_janela.hpp"

#include "host/despertar.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

namespace quintara {

namespace {

// The page's word on its veil (true: up), and what the window tells it when a key woke it.
constexpr const char* CANAL_DO_VEU = "cofreVeu";
constexpr const char* ACORDAR = "window.cofreVeu?.acordar()";

struct VeuDaJanela {
    WebKitWebView* vista;
    Despertar despertar;
};

void ao_mudar_o_veu(WebKitUserContentManager*, WebKitJavascriptResult* resultado, gpointer d) {
    JSCValue* valor = webkit_javascript_result_get_js_value(resultado);
    static_cast<VeuDaJanela*>(d)->despertar.veu(jsc_value_is_boolean(valor) && jsc_value_to_boolean(valor));
}

// A page loaded anew has no veil, whatever the page before it said.
void ao_carregar(WebKitWebView*, WebKitLoadEvent evento, gpointer d) {
    if (evento == WEBKIT_LOAD_COMMITTED) static_cast<VeuDaJanela*>(d)->despertar.veu(false);
}

// The view hands the window back a key its page left unhandled, and passes by the next key it is
// given in its stead. None comes back while a press is ended here: the keys ended here never reach
// the view, and a key the view had before the page's word arrived was answered before it (the page
// sends in order) or, under the veil, taken by the page's own guard, which leaves none unhandled.
gboolean ao_tecla(GtkWidget*, GdkEventKey* tecla, gpointer d) {
    auto* veu = static_cast<VeuDaJanela*>(d);
    switch (veu->despertar.tecla(tecla)) {
        case DestinoDaTecla::pagina:
            return FALSE;
        case DestinoDaTecla::despertou:
            // Sent before any key typed after this press: the page runs what it is sent in order.
            webkit_web_view_evaluate_javascript(veu->vista, ACORDAR, -1, nullptr, nullptr, nullptr, nullptr, nullptr);
            return TRUE;
        case DestinoDaTecla::retida:
            return TRUE;
    }
    return FALSE;
}

gboolean ao_mouse(GtkWidget*, GdkEvent* evento, gpointer d) {
    static_cast<VeuDaJanela*>(d)->despertar.mouse(evento->type == GDK_BUTTON_PRESS);
    return FALSE;
}

gboolean ao_perder_o_foco(GtkWidget*, GdkEvent*, gpointer d) {
    static_cast<VeuDaJanela*>(d)->despertar.sem_foco();
    return FALSE;
}

}  // namespace

void ligar_veu_da_janela(GtkWindow* janela, WebKitWebView* vista) {
    auto* veu = new VeuDaJanela{vista, {}};
    g_object_set_data_full(G_OBJECT(vista), "cofre-veu-da-janela", veu,
                           +[](gpointer v) { delete static_cast<VeuDaJanela*>(v); });

    WebKitUserContentManager* conteudo = webkit_web_view_get_user_content_manager(vista);
    const std::string sinal = std::string("script-message-received::") + CANAL_DO_VEU;
    g_signal_connect(conteudo, sinal.c_str(), G_CALLBACK(ao_mudar_o_veu), veu);
    webkit_user_content_manager_register_script_message_handler(conteudo, CANAL_DO_VEU);
    g_signal_connect(vista, "load-changed", G_CALLBACK(ao_carregar), veu);

    // The window has every key before its view, whose input method and page come after.
    g_signal_connect(janela, "key-press-event", G_CALLBACK(ao_tecla), veu);
    g_signal_connect(janela, "key-release-event", G_CALLBACK(ao_tecla), veu);
    g_signal_connect(janela, "focus-out-event", G_CALLBACK(ao_perder_o_foco), veu);
    // What the page counts as use of the mouse takes its veil away; the view passes each on.
    for (const char* sinal_do_mouse : {"motion-notify-event", "button-press-event", "scroll-event"}) {
        g_signal_connect(vista, sinal_do_mouse, G_CALLBACK(ao_mouse), veu);
    }
}

}  // namespace quintara
