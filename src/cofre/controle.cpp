/*
 * Turns a patient folder's record file into a Controle and back. interpretar_controle parses
 * strictly, and serializar_controle writes the fixed form. Reading for display turns every failure
 * into the empty record. Reading for change tells a missing file (the empty record) apart from one
 * that exists but does not parse (an Erro), so a damaged record is never overwritten with
 * defaults. The change reader and the writer each come in two forms: one without a key, and one
 * taking the caller's Chave for whole-vault passes.
 */
#include "cofre/controle.hpp"

#include "cofre/arquivos.hpp"
#include "cofre/caminhos.hpp"
#include "comum/erro.hpp"
#include "comum/json.hpp"
#include "comum/utf8.hpp"

#include <cerrno>
#include <set>
#include <sys/stat.h>

namespace quintara {

namespace {

// A text, or null for an optional field; anything else fails the whole record.
bool ler_campo(std::string_view texto, bool opcional, std::optional<std::string>& campo) {
    const auto valor = ler_json_estrito(texto);
    // Only the optional fields accept null; criado_em must be a string, so {"criado_em": null}
    // fails the record.
    if (!valor || !(valor->is_string() || (opcional && valor->is_null()))) return false;
    if (valor->is_string()) campo = valor->get<std::string>();
    return true;
}

}  // namespace

std::optional<Controle> interpretar_controle(std::string_view texto) {
    const auto membros = membros_json(texto);
    if (!membros) return std::nullopt;
    std::optional<std::string> criado_em;
    Controle controle;
    std::set<std::string_view> lidas;
    for (const auto& [chave, valor] : *membros) {
        // Duplicates are checked before the key is recognized, so even an unknown key given twice
        // rejects the record.
        if (!lidas.insert(chave).second) return std::nullopt;  // any key given twice
        bool ok = true;
        if (chave == "criado_em") {
            ok = ler_campo(valor, false, criado_em);
        } else if (chave == "paciente_id") {
            ok = ler_campo(valor, true, controle.paciente_id);
        } else if (chave == "encerrado_em") {
            ok = ler_campo(valor, true, controle.encerrado_em);
        } else if (chave == "nome") {
            ok = ler_campo(valor, true, controle.nome);
        }  // another key goes with its value, whatever it holds
        if (!ok) return std::nullopt;
    }
    // A record without criado_em is rejected, so "{}" is not a record, even though the empty
    // record has an empty criado_em.
    if (!criado_em) return std::nullopt;
    controle.criado_em = std::move(*criado_em);
    return controle;
}

std::string serializar_controle(const Controle& controle) {
    Json registro = Json::object();
    registro["paciente_id"] = json_ou_nulo(controle.paciente_id);
    registro["criado_em"] = controle.criado_em;
    registro["encerrado_em"] = json_ou_nulo(controle.encerrado_em);
    // Unlike paciente_id and encerrado_em, an absent nome is left out rather than written as null;
    // interpretar_controle reads both forms as unset.
    if (controle.nome) registro["nome"] = *controle.nome;
    return escrever_json(registro);
}

Controle ler_controle(const std::filesystem::path& pasta_cofre, const std::filesystem::path& pasta) {
    try {
        // Any exception from reading or decrypting lands here as the empty record, as does text
        // that does not parse.
        return interpretar_controle(ler_texto_cofre(pasta_cofre, pasta / ARQUIVO_DE_CONTROLE)).value_or(Controle{});
    } catch (const std::exception&) {
        return {};
    }
}

namespace {

// A record for changing: nothing there is the empty record; anything there must read as one.
template <class LerTexto>
Controle ler_para_alterar(const std::filesystem::path& pasta_cofre, const std::filesystem::path& pasta,
                          LerTexto ler_texto) {
    const std::filesystem::path arquivo = pasta / ARQUIVO_DE_CONTROLE;
    struct stat atributos {};
    // Only ENOENT means absent. A stat failing for another reason falls through to the read, which
    // then fails with its own sentence instead of yielding the empty record.
    if (::stat(arquivo.c_str(), &atributos) != 0 && errno == ENOENT) return {};  // nothing there: the empty record
    auto controle = interpretar_controle(ler_texto(arquivo));
    // Example: a ".cofre.json" holding "[]" in folder "Pacientes/Ana" gives "Registro do paciente
    // danificado (Pacientes/Ana/.cofre.json)."
    if (!controle) throw Erro("Registro do paciente danificado (" + obter_caminho_relativo(pasta_cofre, arquivo) + ").");
    return std::move(*controle);
}

}  // namespace

Controle ler_controle_para_alterar(const std::filesystem::path& pasta_cofre, const std::filesystem::path& pasta) {
    return ler_para_alterar(pasta_cofre, pasta,
                            [&](const std::filesystem::path& arquivo) { return ler_texto_cofre(pasta_cofre, arquivo); });
}

Controle ler_controle_para_alterar(const std::filesystem::path& pasta_cofre, const std::filesystem::path& pasta,
                                   const Chave& chave) {
    return ler_para_alterar(pasta_cofre, pasta, [&](const std::filesystem::path& arquivo) {
        std::string texto = ler_arquivo_cofre(pasta_cofre, arquivo, chave);
        // Decrypted bytes that are not valid UTF-8 are refused here, before any parsing.
        if (!texto_utf8_valido(texto)) throw Erro("O documento não é um texto válido.");
        return texto;
    });
}

void gravar_controle(const std::filesystem::path& pasta_cofre, const std::filesystem::path& pasta,
                     const Controle& controle) {
    gravar_arquivo_cofre(pasta_cofre, pasta / ARQUIVO_DE_CONTROLE, serializar_controle(controle));
}

void gravar_controle(const std::filesystem::path& pasta_cofre, const std::filesystem::path& pasta,
                     const Controle& controle, const Chave& chave) {
    gravar_arquivo_cofre(pasta_cofre, pasta / ARQUIVO_DE_CONTROLE, serializar_controle(controle), chave);
}

}  // namespace quintara
