/* The start-up benchmark's baseline: a bare WebKitGTK window of the main window's size showing a
 * static page, nothing else. What it costs to show a page is the engine's own speed; the real
 * program is measured against it (bench/arranque.sh).
 *
 *   arranque-janela-nua
 */
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

static const char PAGINA[] =
    "<!doctype html><html lang=\"pt-BR\"><head><meta charset=\"UTF-8\"><title>Janela nua</title>"
    "<style>body{margin:0;font-family:system-ui,sans-serif;background:#f7f8f8;color:#1b1f1f}"
    "main{max-width:32rem;margin:6rem auto;padding:2rem;background:#fff;border:1px solid #dde1e1;"
    "border-radius:.75rem}h1{font-size:1.25rem}p{font-size:.875rem;line-height:1.5}</style></head>"
    "<body><main><h1>Uma página estática</h1><p>Nada além do motor: uma janela, uma vista e este "
    "texto, para medir quanto o próprio WebKitGTK leva até a primeira pintura.</p>"
    "<p><button>Um botão</button></p></main></body></html>";

static void ao_ativar(GtkApplication *aplicacao, gpointer dados) {
    (void)dados;
    GtkWidget *janela = gtk_application_window_new(aplicacao);
    gtk_window_set_title(GTK_WINDOW(janela), "Janela nua");
    gtk_window_set_default_size(GTK_WINDOW(janela), 1180, 780);
    GtkWidget *vista = webkit_web_view_new();
    gtk_container_add(GTK_CONTAINER(janela), vista);
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(vista), PAGINA, "about:blank");
    gtk_widget_show_all(janela);
}

int main(int argc, char **argv) {
    if (argc > 1) {
        g_printerr("uso: %s\n", argv[0]);
        return 2;
    }
    GtkApplication *aplicacao = gtk_application_new("br.com.quintara.janelanua", G_APPLICATION_NON_UNIQUE);
    g_signal_connect(aplicacao, "activate", G_CALLBACK(ao_ativar), NULL);
    const int status = g_application_run(G_APPLICATION(aplicacao), 0, NULL);
    g_object_unref(aplicacao);
    return status;
}
