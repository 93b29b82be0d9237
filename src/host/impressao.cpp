#include "host/impressao.hpp"

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <webkit2/webkit2.h>

#include <string>

namespace quintara {

namespace {

// The page's print call, handed to the host; it returns at once, as a print call may.
constexpr const char* CANAL_DE_IMPRESSAO = "cofreImprimir";
constexpr const char* PRINT_DO_ANFITRIAO =
    "window.print = function () { window.webkit.messageHandlers.cofreImprimir.postMessage(null) }";

// Where a view keeps its open print dialog.
constexpr const char* DIALOGO_DA_VISTA = "cofre-dialogo-de-impressao";

// A4 with the margins of the page's own print rules, so that the dialog starts where the page
// expects to be and the automated print matches what a person gets by default.
GtkPageSetup* pagina_a4() {
    GtkPageSetup* pagina = gtk_page_setup_new();
    GtkPaperSize* papel = gtk_paper_size_new(GTK_PAPER_NAME_A4);
    gtk_page_setup_set_paper_size(pagina, papel);
    gtk_paper_size_free(papel);
    gtk_page_setup_set_orientation(pagina, GTK_PAGE_ORIENTATION_PORTRAIT);
    gtk_page_setup_set_top_margin(pagina, 18, GTK_UNIT_MM);
    gtk_page_setup_set_bottom_margin(pagina, 18, GTK_UNIT_MM);
    gtk_page_setup_set_left_margin(pagina, 20, GTK_UNIT_MM);
    gtk_page_setup_set_right_margin(pagina, 20, GTK_UNIT_MM);
    return pagina;
}

// Prints the view's page with these settings; the operation lives until it has finished.
void imprimir(WebKitPrintOperation* operacao, GtkPrintSettings* ajustes, GtkPageSetup* pagina) {
    webkit_print_operation_set_print_settings(operacao, ajustes);
    webkit_print_operation_set_page_setup(operacao, pagina);
    g_object_ref(operacao);
    g_signal_connect(operacao, "finished", G_CALLBACK(g_object_unref), nullptr);
    webkit_print_operation_print(operacao);
}

// One print to a PDF file, waiting for GTK to name its print-to-file printer (the name is
// translated, so the printer is found by what it is).
struct ImpressaoEmArquivo {
    WebKitPrintOperation* operacao;
    std::string uri;
};

gboolean achar_impressora_de_arquivo(GtkPrinter* impressora, gpointer dados) {
    if (!gtk_printer_is_virtual(impressora) || !gtk_printer_accepts_pdf(impressora)) return FALSE;
    auto* impressao = static_cast<ImpressaoEmArquivo*>(dados);
    GtkPrintSettings* ajustes = gtk_print_settings_new();
    gtk_print_settings_set_printer(ajustes, gtk_printer_get_name(impressora));
    gtk_print_settings_set(ajustes, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    gtk_print_settings_set(ajustes, GTK_PRINT_SETTINGS_OUTPUT_URI, impressao->uri.c_str());
    GtkPageSetup* pagina = pagina_a4();
    imprimir(impressao->operacao, ajustes, pagina);
    g_object_unref(pagina);
    g_object_unref(ajustes);
    return TRUE;
}

void esquecer_impressao_em_arquivo(gpointer dados) {
    auto* impressao = static_cast<ImpressaoEmArquivo*>(dados);
    g_object_unref(impressao->operacao);
    delete impressao;
}

struct ImpressaoAutomatica {
    WebKitWebView* vista;
    std::string uri;
};

// The page's print call under automation with a PDF file: that file written, without a dialog.
void ao_pedir_impressao_em_arquivo(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer dados) {
    auto* impressao = static_cast<ImpressaoAutomatica*>(dados);
    gtk_enumerate_printers(achar_impressora_de_arquivo,
                           new ImpressaoEmArquivo{webkit_print_operation_new(impressao->vista), impressao->uri},
                           esquecer_impressao_em_arquivo, FALSE);
}

void esquecer_impressao(gpointer dados, GClosure*) {
    delete static_cast<ImpressaoAutomatica*>(dados);
}

// The dialog gone, however (answered, or with its window unanswered): the page takes input again,
// once.
void soltar_pagina(GtkWidget* dialogo, gpointer dados) {
    auto* vista = static_cast<WebKitWebView*>(dados);
    g_signal_handlers_disconnect_by_func(dialogo, reinterpret_cast<gpointer>(soltar_pagina), dados);
    g_object_set_data(G_OBJECT(vista), DIALOGO_DA_VISTA, nullptr);
    gtk_widget_set_sensitive(GTK_WIDGET(vista), TRUE);
    GtkWidget* janela = gtk_widget_get_toplevel(GTK_WIDGET(vista));
    if (!gtk_widget_in_destruction(GTK_WIDGET(vista)) && !gtk_widget_in_destruction(janela)) {
        gtk_widget_grab_focus(GTK_WIDGET(vista));
    }
}

// The dialog answered: on "Print", the page printed with what the user chose, as WebKit's own
// dialog would; then, or on anything else, the dialog goes. It is hidden here and destroyed from an
// idle: the answer may come from inside the loop of its own question (whether to replace the file
// printed to, answered by the program's close before the dialog). Destroyed there, the dialog would
// take that question with it while the question's loop still ran, and the toolkit would destroy the
// question again once that loop returned.
void ao_responder(GtkDialog* dialogo, int resposta, gpointer dados) {
    auto* vista = static_cast<WebKitWebView*>(dados);
    GtkPrintSettings* ajustes = nullptr;
    GtkPageSetup* pagina = nullptr;
    if (resposta == GTK_RESPONSE_OK) {
        ajustes = gtk_print_unix_dialog_get_settings(GTK_PRINT_UNIX_DIALOG(dialogo));
        pagina = GTK_PAGE_SETUP(g_object_ref(gtk_print_unix_dialog_get_page_setup(GTK_PRINT_UNIX_DIALOG(dialogo))));
    }
    gtk_widget_hide(GTK_WIDGET(dialogo));
    soltar_pagina(GTK_WIDGET(dialogo), vista);
    g_idle_add(
        +[](gpointer aberto) -> gboolean {
            gtk_widget_destroy(GTK_WIDGET(aberto));
            g_object_unref(aberto);
            return G_SOURCE_REMOVE;
        },
        g_object_ref(dialogo));
    if (!ajustes) return;
    WebKitPrintOperation* operacao = webkit_print_operation_new(vista);
    imprimir(operacao, ajustes, pagina);
    g_object_unref(operacao);
    g_object_unref(pagina);
    g_object_unref(ajustes);
}

// The page's print call: the print dialog over the view's window, one per view.
void ao_pedir_dialogo(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer dados) {
    auto* vista = static_cast<WebKitWebView*>(dados);
    if (auto* aberto = static_cast<GtkWindow*>(g_object_get_data(G_OBJECT(vista), DIALOGO_DA_VISTA))) {
        gtk_window_present(aberto);
        return;
    }
    GtkWidget* topo = gtk_widget_get_toplevel(GTK_WIDGET(vista));
    GtkWindow* janela = gtk_widget_is_toplevel(topo) ? GTK_WINDOW(topo) : nullptr;
    GtkWidget* dialogo = gtk_print_unix_dialog_new(nullptr, janela);
    auto* caixa = GTK_PRINT_UNIX_DIALOG(dialogo);

    // What WebKit's own print dialog offers, starting from A4 with the page's margins.
    gtk_print_unix_dialog_set_manual_capabilities(
        caixa, static_cast<GtkPrintCapabilities>(GTK_PRINT_CAPABILITY_NUMBER_UP |
                                                 GTK_PRINT_CAPABILITY_NUMBER_UP_LAYOUT | GTK_PRINT_CAPABILITY_PAGE_SET |
                                                 GTK_PRINT_CAPABILITY_REVERSE | GTK_PRINT_CAPABILITY_COPIES |
                                                 GTK_PRINT_CAPABILITY_COLLATE | GTK_PRINT_CAPABILITY_SCALE));
    GtkPrintSettings* ajustes = gtk_print_settings_new();
    gtk_print_unix_dialog_set_settings(caixa, ajustes);
    g_object_unref(ajustes);
    GtkPageSetup* pagina = pagina_a4();
    gtk_print_unix_dialog_set_page_setup(caixa, pagina);
    g_object_unref(pagina);
    gtk_print_unix_dialog_set_embed_page_setup(caixa, TRUE);

    // Modal to the window manager, over its window and gone with it; but alone in its window
    // group, so that GTK's grab holds no window of the program: every window, this one too, may be
    // closed meanwhile. Its own page takes no input until it has gone.
    GtkWindowGroup* grupo = gtk_window_group_new();
    gtk_window_group_add_window(grupo, GTK_WINDOW(dialogo));
    g_object_unref(grupo);
    gtk_window_set_modal(GTK_WINDOW(dialogo), TRUE);
    gtk_window_set_destroy_with_parent(GTK_WINDOW(dialogo), TRUE);
    g_signal_connect(dialogo, "response", G_CALLBACK(ao_responder), vista);
    g_signal_connect(dialogo, "destroy", G_CALLBACK(soltar_pagina), vista);
    g_object_set_data(G_OBJECT(vista), DIALOGO_DA_VISTA, dialogo);
    gtk_widget_set_sensitive(GTK_WIDGET(vista), FALSE);
    gtk_widget_show(dialogo);
}

}  // namespace

void ligar_impressao(WebKitWebView* vista, const ImpressaoDasPaginas& impressao) {
    if (impressao.modo == ImpressaoDasPaginas::Modo::nenhuma) return;

    WebKitUserContentManager* conteudo = webkit_web_view_get_user_content_manager(vista);
    const std::string sinal = std::string("script-message-received::") + CANAL_DE_IMPRESSAO;
    if (impressao.modo == ImpressaoDasPaginas::Modo::dialogo) {
        g_signal_connect(conteudo, sinal.c_str(), G_CALLBACK(ao_pedir_dialogo), vista);
    } else {
        GFile* arquivo = g_file_new_for_path(impressao.arquivo.c_str());
        char* uri = g_file_get_uri(arquivo);
        g_signal_connect_data(conteudo, sinal.c_str(), G_CALLBACK(ao_pedir_impressao_em_arquivo),
                              new ImpressaoAutomatica{vista, uri}, esquecer_impressao, GConnectFlags{});
        g_free(uri);
        g_object_unref(arquivo);
    }
    webkit_user_content_manager_register_script_message_handler(conteudo, CANAL_DE_IMPRESSAO);
    WebKitUserScript* script = webkit_user_script_new(PRINT_DO_ANFITRIAO, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(conteudo, script);
    webkit_user_script_unref(script);
}

}  // namespace quintara
