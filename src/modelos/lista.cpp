/*
 * Builds the template list from two sources read straight from disk: the package cache file,
 * parsed by ler_pacote_do_texto, and the .md files of the user's folder. Both are read through
 * ler_arquivo_regular, which opens first and then checks the opened descriptor, and any failure
 * gives fewer templates instead of an error. achar_modelo searches the combined list in order.
 */
#include "modelos/lista.hpp"

#include "comum/arquivo.hpp"
#include "comum/utf8.hpp"

#include <algorithm>
#include <string>
#include <system_error>

#include <sys/stat.h>

namespace quintara {

namespace {

// The bytes of a regular file, links followed; nullopt for anything else (a folder, a FIFO, a
// link to a device that never ends) and when it cannot be read.
std::optional<std::string> ler_arquivo_regular(const std::filesystem::path& caminho) {
    try {
        const Descritor fd = abrir_para_ler(caminho);
        struct stat atributos {};
        // Testing the open descriptor instead of the path means the type checked is that of the
        // file actually read, even if the path changes in between.
        if (::fstat(fd.get(), &atributos) != 0 || !S_ISREG(atributos.st_mode)) return std::nullopt;
        return ler_arquivo_aberto(fd.get(), caminho);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::vector<Modelo> modelos_do_pacote(const std::filesystem::path& pasta_cofre) {
    const std::filesystem::path cache =
        pasta_cofre / std::filesystem::path(PASTA_DO_PACOTE) / std::filesystem::path(ARQUIVO_DO_PACOTE);
    const auto texto = ler_arquivo_regular(cache);
    if (!texto) return {};
    auto pacote = ler_pacote_do_texto(*texto);  // the strict reader refuses bytes that are not UTF-8
    if (!pacote) return {};
    return std::move(pacote->modelos);
}

std::vector<Modelo> modelos_do_usuario(const std::filesystem::path& pasta_cofre) {
    std::vector<Modelo> modelos;
    std::error_code erro;
    std::filesystem::directory_iterator entradas(pasta_cofre / std::filesystem::path(PASTA_DOS_MEUS_MODELOS), erro);
    // A missing or unreadable folder gives an empty list.
    if (erro) return modelos;
    for (; entradas != std::filesystem::directory_iterator(); entradas.increment(erro)) {
        // An error while advancing ends the scan but keeps the templates already read.
        if (erro) break;
        if (auto modelo = ler_modelo_do_usuario(*entradas)) modelos.push_back(std::move(*modelo));
    }
    // std::string orders by unsigned bytes: for UTF-8, the order of the code points.
    std::stable_sort(modelos.begin(), modelos.end(),
                     [](const Modelo& a, const Modelo& b) { return a.titulo < b.titulo; });
    return modelos;
}

}  // namespace

std::vector<Modelo> listar_modelos(const std::filesystem::path& pasta_cofre) {
    std::vector<Modelo> modelos = modelos_do_pacote(pasta_cofre);
    std::vector<Modelo> meus = modelos_do_usuario(pasta_cofre);
    // Package templates come first, so achar_modelo returns a package template over a user one
    // with the same id.
    modelos.insert(modelos.end(), std::make_move_iterator(meus.begin()), std::make_move_iterator(meus.end()));
    return modelos;
}

std::optional<Modelo> ler_modelo_do_usuario(const std::filesystem::directory_entry& entrada) {
    const std::string nome = texto_do_caminho(entrada.path().filename());
    if (!nome.ends_with(".md")) return std::nullopt;
    // Example: "Atestado.md" gives the stem "Atestado" and the id "meu:Atestado"; ".md" alone
    // gives an empty stem, which is kept.
    std::string tronco = nome.substr(0, nome.size() - 3);
    if (tronco.starts_with('.')) return std::nullopt;
    auto texto = ler_arquivo_regular(entrada.path());
    if (!texto || !texto_utf8_valido(*texto)) return std::nullopt;
    return Modelo{.id = "meu:" + tronco,
                  .titulo = tronco,
                  .base = std::string(BASE_DOS_MEUS_MODELOS),
                  .nota = "",
                  .texto = std::move(*texto)};
}

const Modelo* achar_modelo(const std::vector<Modelo>& modelos, std::string_view id) {
    const auto achado = std::find_if(modelos.begin(), modelos.end(), [&](const Modelo& m) { return m.id == id; });
    return achado == modelos.end() ? nullptr : &*achado;
}

}  // namespace quintara
