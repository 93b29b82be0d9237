#include "host/impressao.hpp"

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <webkit2/webkit2.h>

#include <string>

namespace quintara {

namespace {

// WebKit ignores window.print() in a page controlled by automation. Under automation the page's
// print call is handed to the host through a message instead, which prints the same view; it
// returns at once, as a print call may.
constexpr const char* CANAL_DE_IMPRESSAO = "cofreImprimir";
constexpr const char* PRINT_DA_AUTOMACAO =
    "window.print = function () { window.webkit.messageHandlers.cofreImprimir.postMessage(null) }";

// A4 with the margins of the page's own print rules, so that the dialog starts where the page
// expects to be and the automated print matches what a person gets by default.
void preparar_pagina(WebKitPrintOperation* operacao) {
    GtkPageSetup* pagina = gtk_page_setup_new();
    GtkPaperSize* papel = gtk_paper_size_new(GTK_PAPER_NAME_A4);
    gtk_page_setup_set_paper_size(pagina, papel);
    gtk_paper_size_free(papel);
    gtk_page_setup_set_orientation(pagina, GTK_PAGE_ORIENTATION_PORTRAIT);
    gtk_page_setup_set_top_margin(pagina, 18, GTK_UNIT_MM);
    gtk_page_setup_set_bottom_margin(pagina, 18, GTK_UNIT_MM);
    gtk_page_setup_set_left_margin(pagina, 20, GTK_UNIT_MM);
    gtk_page_setup_set_right_margin(pagina, 20, GTK_UNIT_MM);
    webkit_print_operation_set_page_setup(operacao, pagina);
    g_object_unref(pagina);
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
    webkit_print_operation_set_print_settings(impressao->operacao, ajustes);
    g_object_unref(ajustes);
    // The operation lives until it has finished.
    g_object_ref(impressao->operacao);
    g_signal_connect(impressao->operacao, "finished", G_CALLBACK(g_object_unref), nullptr);
    webkit_print_operation_print(impressao->operacao);
    return TRUE;
}

void esquecer_impressao_em_arquivo(gpointer dados) {
    auto* impressao = static_cast<ImpressaoEmArquivo*>(dados);
    g_object_unref(impressao->operacao);
    delete impressao;
}

// Writes the print to the PDF file at `uri`, without a dialog.
void imprimir_em_arquivo(WebKitPrintOperation* operacao, const std::string& uri) {
    preparar_pagina(operacao);
    g_object_ref(operacao);
    gtk_enumerate_printers(achar_impressora_de_arquivo, new ImpressaoEmArquivo{operacao, uri},
                           esquecer_impressao_em_arquivo, FALSE);
}

// The page's window.print(): WebKit shows its print dialog over the view's window.
gboolean ao_imprimir(WebKitWebView*, WebKitPrintOperation* operacao, gpointer) {
    preparar_pagina(operacao);
    return FALSE;
}

struct ImpressaoAutomatica {
    WebKitWebView* vista;
    std::string uri;
};

void ao_pedir_impressao(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer dados) {
    auto* impressao = static_cast<ImpressaoAutomatica*>(dados);
    WebKitPrintOperation* operacao = webkit_print_operation_new(impressao->vista);
    imprimir_em_arquivo(operacao, impressao->uri);
    g_object_unref(operacao);
}

void esquecer_impressao(gpointer dados, GClosure*) {
    delete static_cast<ImpressaoAutomatica*>(dados);
}

}  // namespace

void ligar_impressao(WebKitWebView* vista, const std::optional<std::filesystem::path>& arquivo_automatico) {
    g_signal_connect(vista, "print", G_CALLBACK(ao_imprimir), nullptr);
    if (!arquivo_automatico) return;

    GFile* arquivo = g_file_new_for_path(arquivo_automatico->c_str());
    char* uri = g_file_get_uri(arquivo);
    auto* impressao = new ImpressaoAutomatica{vista, uri};
    g_free(uri);
    g_object_unref(arquivo);

    WebKitUserContentManager* conteudo = webkit_web_view_get_user_content_manager(vista);
    const std::string sinal = std::string("script-message-received::") + CANAL_DE_IMPRESSAO;
    g_signal_connect_data(conteudo, sinal.c_str(), G_CALLBACK(ao_pedir_impressao), impressao, esquecer_impressao,
                          GConnectFlags{});
    webkit_user_content_manager_register_script_message_handler(conteudo, CANAL_DE_IMPRESSAO);
    WebKitUserScript* script = webkit_user_script_new(PRINT_DA_AUTOMACAO, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(conteudo, script);
    webkit_user_script_unref(script);
}

}  // namespace quintara
