#include "cripto/cabecalho.hpp"

#include "comum/arquivo.hpp"
#include "comum/erro.hpp"
#include "comum/json.hpp"
#include "comum/utf8.hpp"

#include <limits>

namespace quintara {

namespace {

std::optional<std::uint32_t> numero(const Json& valor) {
    // Integers only: the parser gives fractions and exponent forms as floating point.
    if (valor.is_number_unsigned()) {
        const auto n = valor.get<std::uint64_t>();
        if (n <= std::numeric_limits<std::uint32_t>::max()) return static_cast<std::uint32_t>(n);
    } else if (valor.is_number_integer() && valor.get<std::int64_t>() == 0) {
        return 0;  // "-0"
    }
    return std::nullopt;
}

std::optional<std::string> texto(const Json& valor) {
    if (!valor.is_string()) return std::nullopt;
    return valor.get<std::string>();
}

// The values of a record's fields in declared order, from an object (by key, each required,
// unknown keys ignored) or from an array of exactly that many values.
std::optional<std::vector<const Json*>> campos(const Json& valor, std::initializer_list<const char*> nomes) {
    std::vector<const Json*> achados;
    if (valor.is_array()) {
        if (valor.size() != nomes.size()) return std::nullopt;
        for (const Json& item : valor) achados.push_back(&item);
        return achados;
    }
    if (!valor.is_object()) return std::nullopt;
    for (const char* nome : nomes) {
        const auto item = valor.find(nome);
        if (item == valor.end()) return std::nullopt;
        achados.push_back(&*item);
    }
    return achados;
}

std::optional<Kdf> interpretar_kdf(const Json& valor) {
    const auto lidos = campos(valor, {"m_kib", "t", "p"});
    if (!lidos) return std::nullopt;
    const auto m = numero(*(*lidos)[0]), t = numero(*(*lidos)[1]), p = numero(*(*lidos)[2]);
    if (!m || !t || !p) return std::nullopt;
    return Kdf{*m, *t, *p};
}

}  // namespace

std::optional<Cabecalho> interpretar_cabecalho(std::string_view conteudo) {
    // The strict reader refuses a byte-order mark, repeated keys and trailing text.
    const auto dados = ler_json_estrito(conteudo);
    if (!dados) return std::nullopt;
    const auto lidos = campos(*dados, {"versao", "kdf", "sal_senha", "chave_pela_senha", "sal_recuperacao",
                                       "chave_pela_recuperacao"});
    if (!lidos) return std::nullopt;
    const auto versao = numero(*(*lidos)[0]);
    const auto kdf = interpretar_kdf(*(*lidos)[1]);
    const auto sal_senha = texto(*(*lidos)[2]), chave_pela_senha = texto(*(*lidos)[3]);
    const auto sal_recuperacao = texto(*(*lidos)[4]), chave_pela_recuperacao = texto(*(*lidos)[5]);
    if (!versao || !kdf || !sal_senha || !chave_pela_senha || !sal_recuperacao || !chave_pela_recuperacao) {
        return std::nullopt;
    }
    return Cabecalho{*versao, *kdf, *sal_senha, *chave_pela_senha, *sal_recuperacao, *chave_pela_recuperacao};
}

Cabecalho ler_cabecalho(const std::filesystem::path& pasta_cofre) {
    std::string conteudo;
    try {
        conteudo = ler_arquivo_inteiro(pasta_cofre / ARQUIVO_DE_SENHA);
    } catch (const Erro&) {
        throw Erro("Arquivo da senha do cofre não encontrado.");
    }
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
