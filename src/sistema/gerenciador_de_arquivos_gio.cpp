/*
 * Shows a file in the desktop's file manager through GIO. mostrar makes the path absolute and
 * checks that it exists. It then asks whatever owns the FileManager1 name on the session bus to
 * show the file's URI. Only when that call fails does it launch the default handler on the parent
 * folder's URI instead.
 */
#include "comum/erro.hpp"
#include "sistema/gerenciador_de_arquivos.hpp"

#include <gio/gio.h>

#include <memory>
#include <string>

namespace quintara {

namespace {

// Bounds the D-Bus call, so an unresponsive owner of the name holds the caller at most five
// seconds.
constexpr int ESPERA_MAXIMA_MS = 5000;

struct LiberarGError {
    void operator()(GError* e) const { g_error_free(e); }
};
using ErroG = std::unique_ptr<GError, LiberarGError>;

std::string uri_de(const std::filesystem::path& caminho) {
    GFile* arquivo = g_file_new_for_path(caminho.c_str());
    gchar* uri = g_file_get_uri(arquivo);
    std::string texto(uri);
    g_free(uri);
    g_object_unref(arquivo);
    return texto;
}

// True when a file manager on the session bus took the request.
bool pedir_ao_gerenciador(const std::string& uri) {
    GError* bruto = nullptr;
    GDBusConnection* barramento = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &bruto);
    // Owns any error from the bus lookup so it is freed on every return; the reset below frees it
    // before taking the call's error.
    ErroG erro(bruto);
    if (!barramento) return false;
    // The null terminator ends the array for the ^as conversion; the empty string sent with it is
    // the startup id.
    const gchar* uris[] = {uri.c_str(), nullptr};
    bruto = nullptr;
    GVariant* resposta = g_dbus_connection_call_sync(
        barramento, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
        "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, ESPERA_MAXIMA_MS, nullptr,
        &bruto);
    erro.reset(bruto);
    g_object_unref(barramento);
    if (!resposta) return false;
    g_variant_unref(resposta);
    return true;
}

class GerenciadorGio final : public GerenciadorDeArquivos {
public:
    void mostrar(const std::filesystem::path& item) override {
        std::error_code e;
        const std::filesystem::path absoluto = std::filesystem::absolute(item, e);
        if (item.empty() || e || !std::filesystem::exists(absoluto, e)) {
            throw Erro("O item não existe: " + item.string());
        }
        if (pedir_ao_gerenciador(uri_de(absoluto))) return;
        GError* bruto = nullptr;
        if (!g_app_info_launch_default_for_uri(uri_de(absoluto.parent_path()).c_str(), nullptr, &bruto)) {
            ErroG erro(bruto);
            throw Erro(std::string("Não consegui abrir o gerenciador de arquivos: ") +
                       (erro ? erro->message : "nenhum programa respondeu"));
        }
    }
};

}  // namespace

GerenciadorDeArquivos& gerenciador_de_arquivos_do_sistema() {
    static GerenciadorGio unico;
    return unico;
}

}  // namespace quintara
