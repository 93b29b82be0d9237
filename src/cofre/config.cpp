/*
 * Keeps the user's settings as one JSON record: reading parses it strictly for four known keys,
 * and writing serializes the whole record and replaces the file atomically. Every reader goes back
 * to disk, and any failure while reading yields the empty Config rather than an error.
 * alterar_config runs a read and a write under one process-wide mutex, so changes made at once in
 * this process are applied one after another instead of one overwriting the other.
 * exigir_pasta_cofre builds on the read to demand a configured folder that exists on disk.
 */
#include "cofre/config.hpp"

#include "comum/arquivo.hpp"
#include "comum/erro.hpp"
#include "comum/json.hpp"
#include "comum/identidade.hpp"
#include "sistema/pastas.hpp"

#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace quintara {

namespace {

// Writers in this process take turns, so that two settings changed at once both survive.
std::mutex& trava_de_escrita() {
    // A function-local static is built on first use, so the mutex exists before any writer reaches
    // it, whatever the order of static initialization.
    static std::mutex trava;
    return trava;
}

// A string or null; anything else fails the whole read.
bool ler_texto(std::string_view texto, std::optional<std::string>& campo) {
    const auto valor = ler_json_estrito(texto);
    if (!valor || !(valor->is_string() || valor->is_null())) return false;
    // A null leaves the field unset, just as a missing key does.
    if (valor->is_string()) campo = valor->get<std::string>();
    return true;
}

// true, false or null; anything else fails the whole read.
bool ler_flag(std::string_view texto, std::optional<bool>& campo) {
    const auto valor = ler_json_estrito(texto);
    if (!valor || !(valor->is_boolean() || valor->is_null())) return false;
    if (valor->is_boolean()) campo = valor->get<bool>();
    return true;
}

std::optional<Config> interpretar(std::string_view texto) {
    const auto membros = membros_json(texto);
    if (!membros) return std::nullopt;
    Config config;
    std::set<std::string_view> lidas;
    for (const auto& [chave, valor] : *membros) {
        bool ok = true;
        if (chave == "pasta_cofre") {
            ok = ler_texto(valor, config.pasta_cofre);
        } else if (chave == "servidor") {
            ok = ler_texto(valor, config.servidor);
        } else if (chave == "profissional") {
            ok = ler_texto(valor, config.profissional);
        } else if (chave == "avisos") {
            ok = ler_flag(valor, config.avisos);
        } else {
            continue;  // another key goes with its value, whatever it holds and however often it appears
        }
        // A known key seen a second time rejects the whole record: two "servidor" members give
        // nullopt rather than either value.
        if (!ok || !lidas.insert(chave).second) return std::nullopt;
    }
    return config;
}

}  // namespace

std::filesystem::path caminho_config() {
    const std::filesystem::path pasta = pasta_de_configuracao_do_usuario() / identidade().identificador;
    std::error_code erro;
    // An existing folder is not an error here; only a failed creation sets erro.
    std::filesystem::create_directories(pasta, erro);
    if (erro) throw Erro(erro.message() + " (" + pasta.string() + ")");
    return pasta / "config.json";
}

Config ler_config() {
    try {
        std::ifstream arquivo(caminho_config(), std::ios::binary);
        // A missing or unopenable file gives the default record, the same as on first use.
        if (!arquivo) return {};
        std::ostringstream bytes;
        bytes << arquivo.rdbuf();
        // bad() catches a read error partway through the file.
        if (arquivo.bad()) return {};
        return interpretar(bytes.str()).value_or(Config{});
    } catch (const std::exception&) {
        return {};
    }
}

std::string serializar_config(const Config& config) {
    Json registro = Json::object();
    registro["pasta_cofre"] = json_ou_nulo(config.pasta_cofre);
    registro["servidor"] = json_ou_nulo(config.servidor);
    registro["profissional"] = json_ou_nulo(config.profissional);
    registro["avisos"] = json_ou_nulo(config.avisos);
    return escrever_json(registro);
}

void salvar_config(const Config& config) {
    const std::string bytes = serializar_config(config);
    gravar_atomico(caminho_config(), bytes);
}

void alterar_config(const std::function<void(Config&)>& mudar) {
    // The lock covers the read as well as the write. Without it, two callers could read the same
    // old record, and the second save would drop the first change.
    std::lock_guard trava(trava_de_escrita());
    Config config = ler_config();
    // If mudar throws, nothing is saved, and the guard releases the lock.
    mudar(config);
    salvar_config(config);
}

std::filesystem::path exigir_pasta_cofre() {
    const Config config = ler_config();
    if (!config.pasta_cofre) throw Erro("Escolha a pasta do cofre primeiro.");
    struct stat atributos {};
    // A set but empty pasta_cofre, or a path that names a file, gets the "not found" sentence, not
    // the "choose first" one.
    if (config.pasta_cofre->empty() || ::stat(config.pasta_cofre->c_str(), &atributos) != 0 ||
        !S_ISDIR(atributos.st_mode)) {
        throw Erro("A pasta do cofre não foi encontrada. Ela foi movida ou o disco está desconectado?");
    }
    return *config.pasta_cofre;
}

}  // namespace quintara
