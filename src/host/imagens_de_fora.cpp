#include "host/imagens_de_fora.hpp"

#include "comum/erro.hpp"
#include "comum/tarefas.hpp"
#include "comum/url.hpp"
#include "host/imagens_oferecidas.hpp"
#include "host/principal.hpp"
#include "host/teclas_retidas.hpp"
#include "pagina/imagens.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <variant>

namespace quintara {

namespace {

constexpr char PEDIR[] = "const f = window.cofreImagensDeFora; return f ? f.pedir(modo, x, y) : null;";
constexpr char ENTREGAR[] = "const f = window.cofreImagensDeFora; if (f) f.entregar(id, resultado);";
// Where a dropped list of addresses waits, on the drag itself, until the drop.
constexpr char ENDERECOS_DO_ARRASTO[] = "cofre-enderecos-oferecidos";

// What the window's handlers need; lives as long as the view.
struct Recepcao {
    GtkWidget* janela;
    WebKitWebView* vista;
    std::string rotulo;
    Despachar despachar;
    // Keys typed while a paste from another program waits to learn what the clipboard holds.
    TeclasRetidas teclas;

    Recepcao(GtkWidget* janela_, WebKitWebView* vista_, std::string rotulo_, Despachar despachar_,
             std::chrono::milliseconds espera_das_teclas)
        : janela(janela_),
          vista(vista_),
          rotulo(std::move(rotulo_)),
          despachar(std::move(despachar_)),
          teclas(espera_das_teclas) {}
    Recepcao(const Recepcao&) = delete;
    Recepcao& operator=(const Recepcao&) = delete;
};

// One paste or drop, from the user's act until the editor has its answer. Holds the view (and so
// its Recepcao), which is let go on the main thread whichever thread drops the last hold.
struct Entrada {
    WebKitWebView* vista;
    Recepcao* recepcao;
    GtkClipboard* area = nullptr;  // a paste's
    unsigned teclas = 0;           // a paste's hold of the keys typed after it
    std::vector<std::string> alvos;

    Entrada(Recepcao& recepcao_, GtkClipboard* area_, unsigned teclas_)
        : vista(WEBKIT_WEB_VIEW(g_object_ref(recepcao_.vista))), recepcao(&recepcao_), area(area_), teclas(teclas_) {}
    Entrada(const Entrada&) = delete;
    Entrada& operator=(const Entrada&) = delete;
    ~Entrada() {
        principal::enviar([vista = vista] { g_object_unref(vista); });
    }
    // The keys this paste held go on; those of a later paste stay held.
    void soltar_teclas() const {
        if (area) recepcao->teclas.soltar(teclas);
    }
};
using EntradaPtr = std::shared_ptr<Entrada>;

// The editor the page chose: the id of its waiting answer and the folder its images go to.
struct Editor {
    std::int32_t id;
    std::string destino;
};

// An image to store: its bytes, or why it could not be read.
using Item = std::variant<Bytes, Falha>;

// The window has the paste's own keys, as the web view binds them.
bool tecla_de_colar(const GdkEventKey* tecla) {
    const guint mods = tecla->state & gtk_accelerator_get_default_mod_mask();
    const guint valor = gdk_keyval_to_lower(tecla->keyval);
    if (mods == GDK_CONTROL_MASK && valor == GDK_KEY_v) return true;
    if (mods == GDK_SHIFT_MASK && (valor == GDK_KEY_Insert || valor == GDK_KEY_KP_Insert)) return true;
    return mods == 0 && valor == GDK_KEY_Paste;
}

// A clipboard that a window of this program owns holds what a page put there: the page reads it
// as always, and the host reads nothing. GDK also knows other programs' windows it has met (a
// clipboard owner asked once before): those are foreign.
bool area_deste_programa(GtkWidget* janela) {
    GdkWindow* dono = gdk_selection_owner_get_for_display(gtk_widget_get_display(janela), GDK_SELECTION_CLIPBOARD);
    return dono && gdk_window_get_window_type(dono) != GDK_WINDOW_FOREIGN;
}

std::string nome_do_alvo(GdkAtom alvo) {
    gchar* nome = gdk_atom_name(alvo);
    std::string texto = nome ? nome : "";
    g_free(nome);
    return texto;
}

std::string conteudo_de(GtkSelectionData* dados) {
    if (!dados || gtk_selection_data_get_length(dados) <= 0) return {};
    const guchar* bytes = gtk_selection_data_get_data(dados);
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(gtk_selection_data_get_length(dados)));
}

// What the page answered a call with; none when the page is gone or failed to answer.
JSCValue* resposta_da_pagina(GObject* vista, GAsyncResult* resultado) {
    GError* erro = nullptr;
    JSCValue* valor = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(vista), resultado, &erro);
    if (erro) g_error_free(erro);
    return valor;
}

// The web view's own paste. The page runs what it is sent in order: once it has answered a call
// sent after the paste, it has had the paste, and the keys held behind it go on.
void colar_como_sempre(const EntradaPtr& entrada) {
    webkit_web_view_execute_editing_command(entrada->vista, WEBKIT_EDITING_COMMAND_PASTE);
    webkit_web_view_call_async_javascript_function(
        entrada->vista, "return null;", -1, nullptr, nullptr, nullptr, nullptr,
        +[](GObject* vista, GAsyncResult* resultado, gpointer d) {
            std::unique_ptr<EntradaPtr> guardada(static_cast<EntradaPtr*>(d));
            // Whatever the answer, even none: the keys are held no longer.
            if (JSCValue* valor = resposta_da_pagina(vista, resultado)) g_object_unref(valor);
            (*guardada)->soltar_teclas();
        },
        new EntradaPtr(entrada));
}

// The page's answer to `pedir`: the editor, or nothing when no editor takes images there.
std::optional<Editor> editor_da_resposta(JSCValue* valor) {
    if (!valor || !jsc_value_is_object(valor)) return std::nullopt;
    JSCValue* id = jsc_value_object_get_property(valor, "id");
    JSCValue* destino = jsc_value_object_get_property(valor, "destino");
    std::optional<Editor> editor;
    if (jsc_value_is_number(id) && jsc_value_is_string(destino)) {
        gchar* texto = jsc_value_to_string(destino);
        editor = Editor{.id = jsc_value_to_int32(id), .destino = texto};
        g_free(texto);
    }
    g_object_unref(id);
    g_object_unref(destino);
    return editor;
}

using AoEditor = std::function<void(std::optional<Editor>)>;

// Asks the page which editor takes the images of this paste (at the focus) or drop (at x, y).
void pedir_editor(const EntradaPtr& entrada, const char* modo, double x, double y, AoEditor depois) {
    GVariantDict argumentos;
    g_variant_dict_init(&argumentos, nullptr);
    g_variant_dict_insert(&argumentos, "modo", "s", modo);
    g_variant_dict_insert(&argumentos, "x", "d", x);
    g_variant_dict_insert(&argumentos, "y", "d", y);
    struct Pedido {
        EntradaPtr entrada;
        AoEditor depois;
    };
    webkit_web_view_call_async_javascript_function(
        entrada->vista, PEDIR, -1, g_variant_dict_end(&argumentos), nullptr, nullptr, nullptr,
        +[](GObject* origem, GAsyncResult* resultado, gpointer dados) {
            std::unique_ptr<Pedido> pedido(static_cast<Pedido*>(dados));
            // A page that is gone or failed to answer takes nothing.
            JSCValue* valor = resposta_da_pagina(origem, resultado);
            const std::optional<Editor> editor = editor_da_resposta(valor);
            if (valor) g_object_unref(valor);
            // An editor took it: the keys after it go on while the images are stored.
            if (editor) pedido->entrada->soltar_teclas();
            pedido->depois(editor);
        },
        new Pedido{entrada, std::move(depois)});
}

void entregar(const EntradaPtr& entrada, std::int32_t id, const Json& resultado) {
    GVariantDict argumentos;
    g_variant_dict_init(&argumentos, nullptr);
    g_variant_dict_insert(&argumentos, "id", "i", id);
    const std::string texto = resultado.dump(-1, ' ', false, Json::error_handler_t::replace);
    g_variant_dict_insert(&argumentos, "resultado", "s", texto.c_str());
    // The page's failure to take it has nowhere else to be shown.
    webkit_web_view_call_async_javascript_function(entrada->vista, ENTREGAR, -1, g_variant_dict_end(&argumentos),
                                                   nullptr, nullptr, nullptr, nullptr, nullptr);
}

// Stores every image at once, as this window's `colar_imagem`, and hands the editor the answer
// once all have answered.
void guardar(const EntradaPtr& entrada, const Editor& editor, std::vector<Item> itens) {
    struct Coleta {
        EntradaPtr entrada;
        std::int32_t id;
        std::vector<Resposta> respostas;
        std::size_t faltam;
    };
    auto coleta = std::make_shared<Coleta>(
        Coleta{.entrada = entrada, .id = editor.id, .respostas = std::vector<Resposta>(itens.size()), .faltam = itens.size()});
    auto respondido = [coleta](std::size_t i, Resposta resposta) {
        coleta->respostas[i] = std::move(resposta);
        if (--coleta->faltam == 0) entregar(coleta->entrada, coleta->id, entrega_das_imagens(coleta->respostas));
    };
    const char* endereco = webkit_web_view_get_uri(entrada->vista);
    const bool propria = pagina_do_aplicativo(endereco ? endereco : "");
    for (std::size_t i = 0; i < itens.size(); ++i) {
        if (auto* falha = std::get_if<Falha>(&itens[i])) {
            respondido(i, std::move(*falha));
            continue;
        }
        Requisicao requisicao{
            .comando = "colar_imagem",
            .corpo = std::move(std::get<Bytes>(itens[i])),
            .cabecalhos = {{"destino", codificar_para_url(editor.destino)}},
            .janela = entrada->recepcao->rotulo,
            .responder = Respondedor([respondido, i](Resposta resposta) {
                principal::enviar([respondido, i, resposta = std::move(resposta)]() mutable {
                    respondido(i, std::move(resposta));
                });
            })};
        entrada->recepcao->despachar(std::move(requisicao), propria);
    }
}

// Reads the files off the main thread, as an import reads the chosen ones, then stores them.
void guardar_arquivos(const EntradaPtr& entrada, const Editor& editor, std::vector<std::filesystem::path> arquivos) {
    tarefas::enviar_ao_bloqueio([entrada, editor, arquivos = std::move(arquivos)]() mutable {
        std::vector<Item> itens;
        for (const auto& arquivo : arquivos) {
            try {
                itens.emplace_back(ler_arquivo_oferecido(arquivo));
            } catch (const std::exception& falha) {
                itens.emplace_back(Falha{frase_da_falha(falha)});
            }
        }
        principal::enviar([entrada = std::move(entrada), editor, itens = std::move(itens)]() mutable {
            guardar(entrada, editor, std::move(itens));
        });
    });
}

// Image data in a type the core does not store becomes PNG; data that no loader reads goes as it
// came, and the core refuses it with its sentence.
Bytes imagem_guardavel(const std::string& dados) {
    Bytes bytes(dados.begin(), dados.end());
    if (extensao_da_imagem(dados)) return bytes;
    GdkPixbufLoader* leitor = gdk_pixbuf_loader_new();
    // Closed once, whether the write was read or not.
    const bool escrito = gdk_pixbuf_loader_write(leitor, bytes.data(), bytes.size(), nullptr);
    const bool lido = gdk_pixbuf_loader_close(leitor, nullptr) && escrito;
    GdkPixbuf* imagem = lido ? gdk_pixbuf_loader_get_pixbuf(leitor) : nullptr;
    gchar* png = nullptr;
    gsize tamanho = 0;
    if (imagem && gdk_pixbuf_save_to_buffer(imagem, &png, &tamanho, "png", nullptr, nullptr)) {
        bytes.assign(reinterpret_cast<const std::uint8_t*>(png), reinterpret_cast<const std::uint8_t*>(png) + tamanho);
        g_free(png);
    }
    g_object_unref(leitor);
    return bytes;
}

// No image files: an image held as data, when the clipboard offers no text; else the usual paste.
void colar_sem_arquivos(const EntradaPtr& entrada) {
    const auto alvo = alvo_da_imagem(entrada->alvos);
    if (!alvo) return colar_como_sempre(entrada);
    pedir_editor(entrada, "colar", 0, 0, [entrada, alvo = *alvo](std::optional<Editor> editor) {
        if (!editor) return colar_como_sempre(entrada);
        struct Espera {
            EntradaPtr entrada;
            Editor editor;
        };
        gtk_clipboard_request_contents(
            entrada->area, gdk_atom_intern(alvo.c_str(), FALSE),
            +[](GtkClipboard*, GtkSelectionData* dados, gpointer d) {
                std::unique_ptr<Espera> espera(static_cast<Espera*>(d));
                std::vector<Item> itens;
                itens.emplace_back(imagem_guardavel(conteudo_de(dados)));
                guardar(espera->entrada, espera->editor, std::move(itens));
            },
            new Espera{entrada, *editor});
    });
}

void ao_receber_lista(GtkClipboard*, GtkSelectionData* dados, gpointer d) {
    std::unique_ptr<EntradaPtr> guardada(static_cast<EntradaPtr*>(d));
    EntradaPtr entrada = *guardada;
    const std::string alvo = dados ? nome_do_alvo(gtk_selection_data_get_target(dados)) : "";
    auto arquivos = arquivos_de_imagem(enderecos_oferecidos(alvo, conteudo_de(dados)));
    if (arquivos.empty()) return colar_sem_arquivos(entrada);
    pedir_editor(entrada, "colar", 0, 0, [entrada, arquivos = std::move(arquivos)](std::optional<Editor> editor) mutable {
        if (!editor) return colar_como_sempre(entrada);
        guardar_arquivos(entrada, *editor, std::move(arquivos));
    });
}

void ao_receber_alvos(GtkClipboard* area, GdkAtom* alvos, gint quantos, gpointer d) {
    std::unique_ptr<EntradaPtr> guardada(static_cast<EntradaPtr*>(d));
    EntradaPtr entrada = *guardada;
    for (gint i = 0; i < quantos; ++i) entrada->alvos.push_back(nome_do_alvo(alvos[i]));
    if (const auto lista = alvo_dos_arquivos(entrada->alvos)) {
        gtk_clipboard_request_contents(area, gdk_atom_intern(lista->c_str(), FALSE), ao_receber_lista,
                                       new EntradaPtr(entrada));
        return;
    }
    colar_sem_arquivos(entrada);
}

// A paste the user made from another program's clipboard: it is asked what it holds first.
// The keys typed since the act that pasted (the key, or the menu item's click) wait behind it.
void colar_de_fora(Recepcao& recepcao) {
    GtkClipboard* area = gtk_widget_get_clipboard(recepcao.janela, GDK_SELECTION_CLIPBOARD);
    const unsigned teclas = recepcao.teclas.reter(gtk_get_current_event_time());
    gtk_clipboard_request_targets(area, ao_receber_alvos,
                                  new EntradaPtr(std::make_shared<Entrada>(recepcao, area, teclas)));
}

gboolean ao_tecla(GtkWidget* janela, GdkEventKey* tecla, gpointer d) {
    auto& recepcao = *static_cast<Recepcao*>(d);
    // A key from before the hold goes on to the view as it is (see `guardar`).
    if (recepcao.teclas.retendo()) return recepcao.teclas.guardar(tecla) ? TRUE : FALSE;
    if (tecla->type != GDK_KEY_PRESS || !tecla_de_colar(tecla)) return FALSE;
    if (gtk_window_get_focus(GTK_WINDOW(janela)) != GTK_WIDGET(recepcao.vista)) return FALSE;
    // This program's clipboard: the web view's own paste, at once.
    if (area_deste_programa(janela)) return FALSE;
    colar_de_fora(recepcao);
    return TRUE;
}

// The web view asks for the dragged data as the drag comes in; a list of addresses is kept on the
// drag for its drop.
void ao_receber_arrasto(GtkWidget*, GdkDragContext* arrasto, gint, gint, GtkSelectionData* dados, guint, guint,
                        gpointer) {
    if (nome_do_alvo(gtk_selection_data_get_target(dados)) != LISTA_DE_ENDERECOS) return;
    g_object_set_data_full(G_OBJECT(arrasto), ENDERECOS_DO_ARRASTO, new std::string(conteudo_de(dados)),
                           +[](gpointer texto) { delete static_cast<std::string*>(texto); });
}

gboolean ao_soltar(GtkWidget* vista, GdkDragContext* arrasto, gint x, gint y, guint tempo, gpointer d) {
    auto& recepcao = *static_cast<Recepcao*>(d);
    const auto* enderecos = static_cast<const std::string*>(g_object_get_data(G_OBJECT(arrasto), ENDERECOS_DO_ARRASTO));
    if (!enderecos) return FALSE;
    auto arquivos = arquivos_soltos(gtk_drag_get_source_widget(arrasto) != nullptr, *enderecos);
    if (arquivos.empty()) return FALSE;
    // Taken here: the web view would write the files' addresses into the text.
    gtk_drag_finish(arrasto, TRUE, FALSE, tempo);
    const double zoom = webkit_web_view_get_zoom_level(WEBKIT_WEB_VIEW(vista));
    auto entrada = std::make_shared<Entrada>(recepcao, nullptr, 0);
    pedir_editor(entrada, "soltar", x / zoom, y / zoom,
                 [entrada, arquivos = std::move(arquivos)](std::optional<Editor> editor) mutable {
                     // Dropped where no editor takes images: nothing is stored.
                     if (editor) guardar_arquivos(entrada, *editor, std::move(arquivos));
                 });
    return TRUE;
}

}  // namespace

std::function<void()> receber_imagens_de_fora(GtkWindow* janela, WebKitWebView* vista, std::string rotulo,
                                              Despachar despachar, std::chrono::milliseconds espera_das_teclas) {
    auto* recepcao =
        new Recepcao(GTK_WIDGET(janela), vista, std::move(rotulo), std::move(despachar), espera_das_teclas);
    g_object_set_data_full(G_OBJECT(vista), "cofre-recepcao-de-imagens", recepcao,
                           +[](gpointer r) { delete static_cast<Recepcao*>(r); });
    g_signal_connect(janela, "key-press-event", G_CALLBACK(ao_tecla), recepcao);
    g_signal_connect(janela, "key-release-event", G_CALLBACK(ao_tecla), recepcao);
    // Before the view's own handlers, which run last.
    g_signal_connect(vista, "drag-data-received", G_CALLBACK(ao_receber_arrasto), recepcao);
    g_signal_connect(vista, "drag-drop", G_CALLBACK(ao_soltar), recepcao);
    return [recepcao] {
        if (area_deste_programa(recepcao->janela)) {
            webkit_web_view_execute_editing_command(recepcao->vista, WEBKIT_EDITING_COMMAND_PASTE);
        } else {
            colar_de_fora(*recepcao);
        }
    };
}

}  // namespace quintara
