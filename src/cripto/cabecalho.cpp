/*
 * Reads, parses and writes the password-file record. Parsing runs in two layers: campos splits an
 * object or array into the raw JSON text of each wanted field, then numero and texto parse each
 * piece strictly on its own, with interpretar_kdf repeating this for the nested kdf record.
 * Reading puts the file's failure sentences on top of interpretar_cabecalho, and writing builds a
 * fresh object with serializar_cabecalho and hands it to gravar_atomico.
 */
#include "cripto/cabecalho.hpp"

#include "comum/arquivo.hpp"
#include "comum/erro.hpp"
#include "comum/json.hpp"
#include "comum/utf8.hpp"

#include <algorithm>
#include <limits>
#include <set>

namespace quintara {

namespace {

std::optional<std::uint32_t> numero(std::string_view escrito) {
    // Integers without a sign only: the reader gives fractions, exponent forms and "-0" as
    // floating point, and other numbers written with a minus sign as signed integers.
    const auto valor = ler_json_estrito(escrito);
    // Only unsigned JSON integers pass: "5", "0" and "4294967295" are read, while "5.0", "-1" and
    // a quoted "5" are not.
    if (!valor || !valor->is_number_unsigned()) return std::nullopt;
    const auto n = valor->get<std::uint64_t>();
    // A value such as 4294967296 fits the 64-bit read but not the field, and is refused rather
    // than wrapped to 0.
    if (n > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    return static_cast<std::uint32_t>(n);
}

std::optional<std::string> texto(std::string_view escrito) {
    const auto valor = ler_json_estrito(escrito);
    if (!valor || !valor->is_string()) return std::nullopt;
    return valor->get<std::string>();
}

// The texts of a record's fields in declared order: from an object by key (each required, no key
// twice, other keys skipped whatever they hold) or from an array of exactly that many values.
std::optional<std::vector<std::string_view>> campos(std::string_view escrito,
                                                    std::initializer_list<std::string_view> nomes) {
    // An array is matched by position only: its count must equal the names' count, so kdf needs
    // exactly three values.
    if (auto lista = elementos_json(escrito)) {
        if (lista->size() != nomes.size()) return std::nullopt;
        return lista;
    }
    const auto membros = membros_json(escrito);
    if (!membros) return std::nullopt;
    std::vector<std::optional<std::string_view>> achados(nomes.size());
    std::set<std::string_view> vistas;
    for (const auto& [chave, valor] : *membros) {
        // A repeated key fails the whole record even when it is not one of the wanted names.
        if (!vistas.insert(chave).second) return std::nullopt;
        const auto nome = std::find(nomes.begin(), nomes.end(), chave);
        // The value's raw text is kept unparsed; unwanted keys are skipped without looking at
        // their values.
        if (nome != nomes.end()) achados[static_cast<std::size_t>(nome - nomes.begin())] = valor;
    }
    std::vector<std::string_view> valores;
    for (const auto& achado : achados) {
        // Any wanted key that never appeared makes the record unreadable.
        if (!achado) return std::nullopt;
        valores.push_back(*achado);
    }
    return valores;
}

std::optional<Kdf> interpretar_kdf(std::string_view escrito) {
    const auto lidos = campos(escrito, {"m_kib", "t", "p"});
    if (!lidos) return std::nullopt;
    const auto m = numero((*lidos)[0]), t = numero((*lidos)[1]), p = numero((*lidos)[2]);
    if (!m || !t || !p) return std::nullopt;
    return Kdf{*m, *t, *p};
}

}  // namespace

std::optional<Cabecalho> interpretar_cabecalho(std::string_view conteudo) {
    const auto lidos = campos(conteudo, {"versao", "kdf", "sal_senha", "chave_pela_senha", "sal_recuperacao",
                                         "chave_pela_recuperacao"});
    if (!lidos) return std::nullopt;
    const auto versao = numero((*lidos)[0]);
    // kdf's piece is split by campos again, so it may be an object or an array whatever form the
    // outer record has.
    const auto kdf = interpretar_kdf((*lidos)[1]);
    const auto sal_senha = texto((*lidos)[2]), chave_pela_senha = texto((*lidos)[3]);
    const auto sal_recuperacao = texto((*lidos)[4]), chave_pela_recuperacao = texto((*lidos)[5]);
    // All six must parse: versao written as 1.0 rejects the record even though its value is never
    // checked.
    if (!versao || !kdf || !sal_senha || !chave_pela_senha || !sal_recuperacao || !chave_pela_recuperacao) {
        return std::nullopt;
    }
    return Cabecalho{*versao, *kdf, *sal_senha, *chave_pela_senha, *sal_recuperacao, *chave_pela_recuperacao};
}

Cabecalho ler_cabecalho(const std::filesystem::path& pasta_cofre) {
    std::string conteudo;
    try {
        // Every read failure gets the same not-found sentence, whatever the system reported.
        conteudo = ler_arquivo_inteiro(pasta_cofre / ARQUIVO_DE_SENHA);
    } catch (const Erro&) {
        throw Erro("Arquivo da senha do cofre não encontrado.");
    }
    // Bytes that are not valid UTF-8 are reported as not found rather than as damaged.
    if (!texto_utf8_valido(conteudo)) throw Erro("Arquivo da senha do cofre não encontrado.");
    auto cabecalho = interpretar_cabecalho(conteudo);
    if (!cabecalho) throw Erro("Arquivo da senha do cofre danificado.");
    return std::move(*cabecalho);
}

std::string serializar_cabecalho(const Cabecalho& cabecalho) {
    Json kdf = Json::object();
    kdf["m_kib"] = cabecalho.kdf.m_kib;
    kdf["t"] = cabecalho.kdf.t;
    kdf["p"] = cabecalho.kdf.p;
    Json registro = Json::object();
    registro["versao"] = cabecalho.versao;
    registro["kdf"] = std::move(kdf);
    registro["sal_senha"] = cabecalho.sal_senha;
    registro["chave_pela_senha"] = cabecalho.chave_pela_senha;
    registro["sal_recuperacao"] = cabecalho.sal_recuperacao;
    registro["chave_pela_recuperacao"] = cabecalho.chave_pela_recuperacao;
    return escrever_json(registro);
}

void gravar_cabecalho(const std::filesystem::path& pasta_cofre, const Cabecalho& cabecalho) {
    gravar_atomico(pasta_cofre / ARQUIVO_DE_SENHA, serializar_cabecalho(cabecalho));
}

}  // namespace quintara
