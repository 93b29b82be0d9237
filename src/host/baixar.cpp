#include "host/baixar.hpp"

#include "cofre/nome_arquivo.hpp"
#include "host/anfitriao.hpp"
#include "host/principal.hpp"
#include "host/salvar_imagem.hpp"
#include "sistema/dialogos.hpp"
#include "sistema/servicos.hpp"

#include <webkit2/webkit2.h>

#include <filesystem>
#include <optional>
#include <string>
#include <thread>

namespace quintara {

namespace {

// WebKit writes a download to "<name>.wkdownload" and gives it its name when it is complete.
constexpr std::string_view SUFIXO_DO_WEBKIT = ".wkdownload";

// On the main thread, with the user's answer; drops the reference the wait held.
void concluir(WebKitDownload* download, const std::optional<std::filesystem::path>& destino) {
    gchar* uri = destino ? g_filename_to_uri(destino->c_str(), nullptr, nullptr) : nullptr;
    if (uri) {
        // The dialog has already asked before replacing a file.
        webkit_download_set_allow_overwrite(download, TRUE);
        webkit_download_set_destination(download, uri);
        g_free(uri);
    } else {
        webkit_download_cancel(download);
    }
    g_object_unref(download);
}

// An image of the vault goes under its file's own name; anything else under the name its page
// gave it.
std::string nome_proposto(WebKitDownload* download, const gchar* sugerido) {
    return nome_da_imagem_do_cofre(download).value_or(sugerido ? sugerido : "");
}

// On the main thread, with the user's answer: an image of the vault is written only while its
// page still shows it.
void concluir_se_pode(WebKitDownload* download, const std::optional<std::filesystem::path>& destino) {
    if (!destino) return concluir(download, destino);
    conferir_imagem_do_cofre(download,
                             [download, destino](bool pode) { concluir(download, pode ? destino : std::nullopt); });
}

gboolean ao_decidir_destino(WebKitDownload* download, const gchar* sugerido, gpointer dados) {
    const auto& anfitriao = *static_cast<const Anfitriao*>(dados);
    Dialogos* dialogos = servicos().dialogos;
    if (!dialogos) {
        webkit_download_cancel(download);
        return TRUE;
    }
    const std::string nome =
        caber_com_extensao(limpar_nome_arquivo(nome_proposto(download, sugerido)), SUFIXO_DO_WEBKIT.size());
    // The dialog is the window's whose page made the file.
    WebKitWebView* vista = webkit_download_get_web_view(download);
    std::string janela = vista ? anfitriao.rotulo_da_vista(vista) : std::string();
    g_object_ref(download);
    // The dialog blocks whoever asks for it until the user answers, and it must not be the main
    // thread, whose loop runs the dialog.
    std::thread([download, nome, dialogos, janela = std::move(janela)] {
        std::optional<std::filesystem::path> destino;
        try {
            destino = dialogos->salvar_arquivo(janela, nome);
        } catch (const std::exception&) {
            // No dialog could be shown: nothing is saved.
        }
        principal::enviar([download, destino] { concluir_se_pode(download, destino); });
    }).detach();
    return TRUE;
}

void ao_comecar(WebKitWebContext*, WebKitDownload* download, gpointer anfitriao) {
    g_signal_connect(download, "decide-destination", G_CALLBACK(ao_decidir_destino), anfitriao);
}

}  // namespace

void atender_downloads(WebKitWebContext* contexto, Anfitriao& anfitriao) {
    g_signal_connect(contexto, "download-started", G_CALLBACK(ao_comecar), &anfitriao);
}

}  // namespace quintara
