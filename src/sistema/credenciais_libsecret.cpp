/*
 * Implements the credential store with libsecret's synchronous password calls, keyed by the
 * attributes "service" and "user" under one generic schema. Each method passes a GError
 * out-parameter, and when it comes back set, falhar frees it and throws Erro.
 * credenciais_do_sistema hands out one shared instance.
 */
#include "sistema/credenciais.hpp"

#include "comum/erro.hpp"

#include <libsecret/secret.h>

#include <memory>

namespace quintara {

namespace {

// The generic schema with the attributes "service" and "user", so that entries are the same
// ones `secret-tool` shows for those attributes.
const SecretSchema* esquema() {
    // Static, so the returned pointer stays valid for every call; the entry with a null name ends
    // the attribute list.
    static const SecretSchema esquema_generico = {
        "org.freedesktop.Secret.Generic",
        SECRET_SCHEMA_DONT_MATCH_NAME,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &esquema_generico;
}

struct LiberarErro {
    void operator()(GError* e) const { g_error_free(e); }
};
using ErroG = std::unique_ptr<GError, LiberarErro>;

// Taking ownership first frees the GError even though this always throws; a null error or message
// falls back to a fixed sentence.
[[noreturn]] void falhar(GError* bruto) {
    ErroG erro(bruto);
    throw Erro(erro && erro->message ? erro->message : "O cofre de senhas do sistema não respondeu.");
}

class CredenciaisLibsecret final : public Credenciais {
public:
    std::optional<std::string> ler(const std::string& servico, const std::string& usuario) override {
        GError* erro = nullptr;
        // The trailing nullptr ends the variadic attribute list; a lookup that finds nothing
        // returns null without setting an error.
        gchar* segredo = secret_password_lookup_sync(esquema(), nullptr, &erro, "service", servico.c_str(),
                                                     "user", usuario.c_str(), nullptr);
        if (erro) falhar(erro);
        if (!segredo) return std::nullopt;
        std::string valor(segredo);
        secret_password_free(segredo);  // wipes the store's copy
        return valor;
    }

    void gravar(const std::string& servico, const std::string& usuario, const std::string& segredo) override {
        GError* erro = nullptr;
        // For example, service "x" and user "y" give the label "x (y)".
        const std::string rotulo = servico + " (" + usuario + ")";
        secret_password_store_sync(esquema(), SECRET_COLLECTION_DEFAULT, rotulo.c_str(), segredo.c_str(), nullptr,
                                   &erro, "service", servico.c_str(), "user", usuario.c_str(), nullptr);
        if (erro) falhar(erro);
    }

    void apagar(const std::string& servico, const std::string& usuario) override {
        GError* erro = nullptr;
        secret_password_clear_sync(esquema(), nullptr, &erro, "service", servico.c_str(), "user",
                                   usuario.c_str(), nullptr);
        if (erro) falhar(erro);
    }
};

}  // namespace

Credenciais& credenciais_do_sistema() {
    static CredenciaisLibsecret unico;
    return unico;
}

}  // namespace quintara
