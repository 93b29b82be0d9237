#include "host/salvar_imagem.hpp"

#include <webkit2/webkit2.h>

#include <memory>
#include <utility>

namespace quintara {

namespace {

constexpr char NOME_DE[] = "const f = window.cofreImagens; return f ? f.nomeDe(endereco) : null;";
// Where a download of a vault image keeps what it is, from its start to its end.
constexpr char IMAGEM_DO_COFRE[] = "cofre-imagem-do-cofre";

struct ImagemDoCofre {
    std::string nome;
    std::string endereco;
};

using AoNome = std::function<void(WebKitWebView* vista, std::optional<std::string> nome)>;

// Asks `vista`'s page which vault file `endereco` shows: its name, or none when the page knows no
// such image, is gone or failed to answer.
void perguntar_nome(WebKitWebView* vista, const std::string& endereco, AoNome depois) {
    GVariantDict argumentos;
    g_variant_dict_init(&argumentos, nullptr);
    g_variant_dict_insert(&argumentos, "endereco", "s", endereco.c_str());
    webkit_web_view_call_async_javascript_function(
        vista, NOME_DE, -1, g_variant_dict_end(&argumentos), nullptr, nullptr, nullptr,
        +[](GObject* origem, GAsyncResult* resultado, gpointer dados) {
            std::unique_ptr<AoNome> responder(static_cast<AoNome*>(dados));
            GError* erro = nullptr;
            JSCValue* valor =
                webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(origem), resultado, &erro);
            if (erro) g_error_free(erro);
            std::optional<std::string> nome;
            if (valor && jsc_value_is_string(valor)) {
                gchar* texto = jsc_value_to_string(valor);
                if (*texto) nome = texto;
                g_free(texto);
            }
            if (valor) g_object_unref(valor);
            (*responder)(WEBKIT_WEB_VIEW(origem), std::move(nome));
        },
        new AoNome(std::move(depois)));
}

const ImagemDoCofre* imagem_de(WebKitDownload* download) {
    return static_cast<const ImagemDoCofre*>(g_object_get_data(G_OBJECT(download), IMAGEM_DO_COFRE));
}

}  // namespace

void salvar_imagem_do_cofre(WebKitWebView* vista, const std::string& endereco) {
    perguntar_nome(vista, endereco, [endereco](WebKitWebView* pagina, std::optional<std::string> nome) {
        // The page no longer shows it (the vault was locked meanwhile, its document closed).
        if (!nome) return;
        WebKitDownload* download = webkit_web_view_download_uri(pagina, endereco.c_str());
        g_object_set_data_full(
            G_OBJECT(download), IMAGEM_DO_COFRE, new ImagemDoCofre{std::move(*nome), endereco},
            +[](gpointer imagem) { delete static_cast<ImagemDoCofre*>(imagem); });
        // The web context holds it until it ends.
        g_object_unref(download);
    });
}

std::optional<std::string> nome_da_imagem_do_cofre(WebKitDownload* download) {
    const ImagemDoCofre* imagem = imagem_de(download);
    return imagem ? std::optional<std::string>(imagem->nome) : std::nullopt;
}

void conferir_imagem_do_cofre(WebKitDownload* download, std::function<void(bool)> seguir) {
    const ImagemDoCofre* imagem = imagem_de(download);
    if (!imagem) return seguir(true);
    WebKitWebView* vista = webkit_download_get_web_view(download);
    // Its window has gone with the page.
    if (!vista) return seguir(false);
    perguntar_nome(
        vista, imagem->endereco,
        [seguir = std::move(seguir)](WebKitWebView*, std::optional<std::string> nome) { seguir(nome.has_value()); });
}

}  // namespace quintara
