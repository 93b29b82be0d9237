#include "host/dialogos_gtk.hpp"

#include "comum/erro.hpp"
#include "host/pasta_para_salvar.hpp"
#include "host/principal.hpp"

#include <gtk/gtk.h>

#include <future>
#include <memory>
#include <stdexcept>

namespace quintara {

namespace {

using Escolha = std::optional<std::filesystem::path>;

// Lets the native dialog go once the toolkit is done with it. Its answer may come from inside a
// loop of its own: the program's close answers the question whether to replace a file, which only
// tells that question's loop to end, and then the dialog. Let go there, the dialog would take its
// question with it while that loop still ran, and the toolkit would destroy the question again once
// the loop returned. An idle added now is not run in the round of the loop that is running, and a
// loop told to end returns when that round is over.
void soltar_depois(GtkNativeDialog* dialogo) {
    g_idle_add(
        +[](gpointer dados) -> gboolean {
            g_object_unref(dados);
            return G_SOURCE_REMOVE;
        },
        dialogo);
}

struct Espera {
    std::promise<Escolha> promessa;
    const char* nao_local;  // the failure when the choice has no local path
};

void ao_responder(GtkNativeDialog* dialogo, gint resposta, gpointer dados) {
    std::unique_ptr<Espera> espera(static_cast<Espera*>(dados));
    if (resposta != GTK_RESPONSE_ACCEPT) {
        espera->promessa.set_value(std::nullopt);
    } else if (gchar* nome = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialogo))) {
        espera->promessa.set_value(std::filesystem::path(nome));
        g_free(nome);
    } else {
        espera->promessa.set_exception(std::make_exception_ptr(Erro(espera->nao_local)));
    }
    soltar_depois(dialogo);
}

using Escolhidos = std::optional<std::vector<ArquivoEscolhido>>;

struct EsperaDeArquivos {
    std::promise<Escolhidos> promessa;
};

void ao_responder_arquivos(GtkNativeDialog* dialogo, gint resposta, gpointer dados) {
    std::unique_ptr<EsperaDeArquivos> espera(static_cast<EsperaDeArquivos*>(dados));
    if (resposta != GTK_RESPONSE_ACCEPT) {
        espera->promessa.set_value(std::nullopt);
        soltar_depois(dialogo);
        return;
    }
    std::vector<ArquivoEscolhido> escolhidos;
    GSList* arquivos = gtk_file_chooser_get_files(GTK_FILE_CHOOSER(dialogo));
    for (GSList* item = arquivos; item; item = item->next) {
        // An entry the system cannot name by a local path (a remote location) is reported when
        // the import comes to it, after the files before it are stored.
        if (gchar* caminho = g_file_get_path(G_FILE(item->data))) {
            escolhidos.push_back({.caminho = caminho, .erro = {}});
            g_free(caminho);
        } else {
            escolhidos.push_back({.caminho = {}, .erro = "O arquivo escolhido não é um arquivo deste computador."});
        }
    }
    g_slist_free_full(arquivos, g_object_unref);
    espera->promessa.set_value(std::move(escolhidos));
    soltar_depois(dialogo);
}

// A dialog over `pai`, modal to it: the window manager keeps it above that window and gives that
// window the front back when it closes. With no window (it has gone meanwhile), it stands alone.
GtkFileChooserNative* novo_dialogo(GtkWindow* pai, const char* titulo, GtkFileChooserAction acao, const char* aceitar,
                                   const char* cancelar) {
    GtkFileChooserNative* dialogo = gtk_file_chooser_native_new(titulo, pai, acao, aceitar, cancelar);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialogo), TRUE);
    return dialogo;
}

}  // namespace

std::optional<std::vector<ArquivoEscolhido>> DialogosGtk::escolher_arquivos(std::string_view janela,
                                                                            const std::string& titulo,
                                                                            const FiltroDeArquivos& filtro) {
    if (principal::nesta_linha()) throw std::logic_error("escolher_arquivos called on the main thread");
    auto espera = std::make_unique<EsperaDeArquivos>();
    std::future<Escolhidos> escolha = espera->promessa.get_future();
    principal::enviar([this, janela = std::string(janela), titulo, filtro, espera = espera.release()] {
        GtkFileChooserNative* dialogo =
            novo_dialogo(janela_de_(janela), titulo.c_str(), GTK_FILE_CHOOSER_ACTION_OPEN, "_Abrir", "_Cancelar");
        gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialogo), TRUE);
        // GTK 3 matches patterns with letter case, so each extension is spelt in both cases.
        GtkFileFilter* tipos = gtk_file_filter_new();
        gtk_file_filter_set_name(tipos, filtro.nome.c_str());
        for (const std::string& extensao : filtro.extensoes) {
            gtk_file_filter_add_pattern(tipos, padrao_sem_caixa(extensao).c_str());
        }
        gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialogo), tipos);  // takes the filter
        g_signal_connect(dialogo, "response", G_CALLBACK(ao_responder_arquivos), espera);
        gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialogo));
    });
    return escolha.get();
}

std::optional<std::filesystem::path> DialogosGtk::abrir_arquivo(std::string_view janela,
                                                                const FiltroDeArquivos& filtro) {
    if (principal::nesta_linha()) throw std::logic_error("abrir_arquivo called on the main thread");
    auto espera = std::make_unique<Espera>();
    espera->nao_local = "O arquivo escolhido não é um arquivo deste computador.";
    std::future<Escolha> escolha = espera->promessa.get_future();
    principal::enviar([this, janela = std::string(janela), filtro, espera = espera.release()] {
        GtkFileChooserNative* dialogo =
            novo_dialogo(janela_de_(janela), nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
        GtkFileFilter* tipos = gtk_file_filter_new();
        gtk_file_filter_set_name(tipos, filtro.nome.c_str());
        for (const std::string& extensao : filtro.extensoes) {
            gtk_file_filter_add_pattern(tipos, padrao_sem_caixa(extensao).c_str());
        }
        gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialogo), tipos);  // takes the filter
        g_signal_connect(dialogo, "response", G_CALLBACK(ao_responder), espera);
        gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialogo));
    });
    return escolha.get();
}

std::optional<std::filesystem::path> DialogosGtk::escolher_pasta(std::string_view janela, const std::string& titulo) {
    // On the main thread the loop could never deliver the answer this call waits for.
    if (principal::nesta_linha()) throw std::logic_error("escolher_pasta called on the main thread");
    auto espera = std::make_unique<Espera>();
    espera->nao_local = "A pasta escolhida não é uma pasta deste computador.";
    std::future<Escolha> escolha = espera->promessa.get_future();
    principal::enviar([this, janela = std::string(janela), titulo, espera = espera.release()] {
        GtkFileChooserNative* dialogo = novo_dialogo(janela_de_(janela), titulo.c_str(),
                                                     GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Escolher", "_Cancelar");
        g_signal_connect(dialogo, "response", G_CALLBACK(ao_responder), espera);
        gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialogo));
    });
    return escolha.get();
}

std::optional<std::filesystem::path> DialogosGtk::salvar_arquivo(std::string_view janela, const std::string& nome) {
    if (principal::nesta_linha()) throw std::logic_error("salvar_arquivo called on the main thread");
    auto espera = std::make_unique<Espera>();
    espera->nao_local = "O local escolhido não é um arquivo deste computador.";
    std::future<Escolha> escolha = espera->promessa.get_future();
    principal::enviar([this, janela = std::string(janela), nome, espera = espera.release()] {
        GtkFileChooserNative* dialogo =
            novo_dialogo(janela_de_(janela), nullptr, GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
        gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialogo), pasta_para_salvar(nome).c_str());
        gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialogo), nome.c_str());
        gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(dialogo), TRUE);
        g_signal_connect(dialogo, "response", G_CALLBACK(ao_responder), espera);
        gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialogo));
    });
    return escolha.get();
}

}  // namespace quintara
