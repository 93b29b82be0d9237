/*
 * Lists, creates and deletes a patient's session folders under "Sessões" and serves the four
 * session commands. Each command goes through cofre_aberto, then exigir_pasta_paciente or
 * exigir_pasta_sessao, which check the shape of the sent path before any folder is read or
 * written. listar_sessoes walks each session folder through itens_da_sessao, which gives each file
 * a kind and a place by tipo_do_item and ordem_do_tipo; json_da_sessao turns the result into the
 * answer. New folders are claimed through tomar_nome_livre, and emptied sessions go to the recycle
 * bin through mover_para_lixeira.
 */
#include "pagina/sessoes.hpp"

#include "cofre/arquivos.hpp"
#include "cofre/caminhos.hpp"
#include "cofre/config.hpp"
#include "cofre/nomes_livres.hpp"
#include "cofre/senha_do_cofre.hpp"
#include "comum/arquivo.hpp"
#include "comum/erro.hpp"
#include "comum/tempo.hpp"
#include "comum/utf8.hpp"
#include "pagina/lixeira.hpp"
#include "pagina/nomes.hpp"

#include <algorithm>
#include <sys/stat.h>

namespace quintara {

namespace {

// Compared byte for byte with the third piece of a session path, so a differently cased or
// composed "Sessões" is not a session folder.
constexpr std::string_view PASTA_SESSOES = "Sessões";

bool area(std::string_view nome) {
    return nome == "Pacientes" || nome == "Encerrados";
}

// Names starting with a dot are left out of listings and do not count against deleting a session.
bool oculto(const std::string& nome) {
    return nome.starts_with('.');
}

// A time that cannot be formatted gives the empty text instead of failing the whole listing.
std::string quando(const struct stat& atributos) {
    try {
        return formatar_rfc3339_local(atributos.st_mtim);
    } catch (const std::exception&) {
        return "";
    }
}

// The loop stops quietly at the first listing error, so an unreadable folder yields the items read
// so far, possibly none.
std::vector<ItemSessao> itens_da_sessao(const std::filesystem::path& pasta_cofre, const std::filesystem::path& sessao) {
    std::vector<ItemSessao> itens;
    std::error_code erro;
    std::filesystem::directory_iterator entradas(sessao, erro), fim;
    for (; !erro && entradas != fim; entradas.increment(erro)) {
        const std::filesystem::path& caminho = entradas->path();
        std::string nome = texto_do_caminho(caminho.filename());
        if (oculto(nome)) continue;
        struct stat atributos {};  // links followed
        // stat follows links: a link to a regular file is listed, while broken links and folders
        // are skipped.
        if (::stat(caminho.c_str(), &atributos) != 0 || !S_ISREG(atributos.st_mode)) continue;
        std::string tipo = tipo_do_item(caminho);
        // Only Markdown documents are the user's documents here; other files keep their kinds.
        if (tipo == "documento" && extensao_de(caminho) != "md") continue;
        itens.push_back({.caminho = obter_caminho_relativo(pasta_cofre, caminho),
                         .nome = std::move(nome),
                         .tipo = std::move(tipo),
                         .alterado_em = quando(atributos)});
    }
    // Kind rank first, then name by bytes: "Evolução.md" (0) comes before "Anotação.md" (1), which
    // comes before "laudo.pdf" (3). Byte order puts "Z" before "a".
    std::stable_sort(itens.begin(), itens.end(), [](const ItemSessao& a, const ItemSessao& b) {
        const auto ordem_a = ordem_do_tipo(a.tipo), ordem_b = ordem_do_tipo(b.tipo);
        if (ordem_a != ordem_b) return ordem_a < ordem_b;
        return a.nome < b.nome;
    });
    return itens;
}

}  // namespace

Json json_da_sessao(const Sessao& sessao) {
    Json itens = Json::array();
    for (const ItemSessao& item : sessao.itens) {
        Json registro = Json::object();
        registro["caminho"] = item.caminho;
        registro["nome"] = item.nome;
        registro["tipo"] = item.tipo;
        registro["alterado_em"] = item.alterado_em;
        itens.push_back(std::move(registro));
    }
    Json registro = Json::object();
    registro["caminho"] = sessao.caminho;
    registro["data"] = sessao.data;
    registro["rotulo"] = sessao.rotulo;
    registro["itens"] = std::move(itens);
    return registro;
}

std::filesystem::path exigir_pasta_paciente(const std::filesystem::path& pasta_cofre, std::string_view relativo) {
    std::filesystem::path caminho = resolver_caminho_cofre(pasta_cofre, relativo);
    // Pieces of the text as sent: "Pacientes/./Ana" has three and is no patient folder.
    const auto nomes = nomes_do_caminho(relativo);
    // The path is resolved before the shape check, so a path the resolver refuses fails with its
    // error first.
    if (nomes.size() != 2 || !area(nomes[0]) || !pasta_existente(caminho)) {
        throw Erro("Pasta do paciente não encontrada.");
    }
    return caminho;
}

std::filesystem::path exigir_pasta_sessao(const std::filesystem::path& pasta_cofre, std::string_view relativo) {
    std::filesystem::path caminho = resolver_caminho_cofre(pasta_cofre, relativo);
    const auto nomes = nomes_do_caminho(relativo);
    // For example, "Pacientes/Ana/Sessões/2024-05-01" has four pieces; any other count, area or
    // third piece is refused.
    if (nomes.size() != 4 || !area(nomes[0]) || nomes[2] != PASTA_SESSOES || !pasta_existente(caminho)) {
        throw Erro("Sessão não encontrada.");
    }
    return caminho;
}

std::vector<Sessao> listar_sessoes(const std::filesystem::path& pasta_cofre, const std::filesystem::path& pasta_paciente) {
    std::vector<Sessao> lista;
    const std::filesystem::path pasta_sessoes = pasta_paciente / std::string(PASTA_SESSOES);
    std::error_code erro;
    std::filesystem::directory_iterator entradas(pasta_sessoes, erro), fim;
    for (; !erro && entradas != fim; entradas.increment(erro)) {
        const std::filesystem::path& caminho = entradas->path();
        const std::string nome = texto_do_caminho(caminho.filename());
        if (oculto(nome) || !pasta_existente(caminho)) continue;  // links followed
        Sessao sessao;
        sessao.caminho = obter_caminho_relativo(pasta_cofre, caminho);
        // "2024-05-01 2" gives data "2024-05-01" and rotulo "2"; "2024-05-01" alone gives an empty
        // rotulo; "Extra" gives an empty data and rotulo "Extra".
        if (auto data = prefixo_de_data(nome)) {
            sessao.data = std::move(*data);
            sessao.rotulo = aparar_espacos(std::string_view(nome).substr(10));
        } else {
            sessao.rotulo = nome;
        }
        sessao.itens = itens_da_sessao(pasta_cofre, caminho);
        lista.push_back(std::move(sessao));
    }
    // Newest first; undated sessions have the empty date and so come last.
    std::stable_sort(lista.begin(), lista.end(), [](const Sessao& a, const Sessao& b) {
        // Same date, label descending: "2024-05-01 2" (rotulo "2") comes before "2024-05-01"
        // (rotulo "").
        if (a.data != b.data) return a.data > b.data;
        return a.rotulo > b.rotulo;
    });
    return lista;
}

std::string criar_sessao(const std::filesystem::path& pasta_cofre, const std::filesystem::path& pasta_paciente,
                         const std::optional<std::string>& data) {
    std::string nome;
    if (!data) {
        nome = formatar_local(agora(), "%Y-%m-%d");
    } else if (data->size() == 10 && prefixo_de_data(*data)) {
        nome = *data;  // only the shape counts: "2024-13-40" is the user's to choose
    } else {
        throw Erro("Data inválida.");
    }
    const std::filesystem::path pasta_sessoes = pasta_paciente / std::string(PASTA_SESSOES);
    std::error_code erro;
    // Creating "Sessões" first lets a patient's first session be made when the folder does not
    // exist yet.
    std::filesystem::create_directories(pasta_sessoes, erro);
    if (erro) throw erro_do_sistema(erro.value(), pasta_sessoes);
    // The name is claimed by creating the folder, so two sessions created at once never share
    // one folder.
    const std::filesystem::path nova = tomar_nome_livre(pasta_cofre, obter_caminho_relativo(pasta_cofre, pasta_sessoes),
                                                        nome, criar_pasta_nova);
    // Answers the folder tomar_nome_livre actually made, which may carry a " 2"-style suffix, not
    // the requested name.
    return obter_caminho_relativo(pasta_cofre, nova);
}

std::string criar_nota_da_sessao(const std::filesystem::path& pasta_cofre, const std::filesystem::path& sessao,
                                 std::string_view tipo) {
    std::string titulo;
    if (tipo == "evolucao") {
        titulo = "Evolução";
    } else if (tipo == "anotacao") {
        titulo = "Anotação";
    } else {
        throw Erro("Tipo inválido.");
    }
    const std::filesystem::path nota = sessao / (titulo + ".md");
    struct stat atributos {};
    // Only a failing stat writes the note; anything already at that name, even a folder, is left
    // untouched and its path is answered.
    if (::stat(nota.c_str(), &atributos) != 0) {
        std::string texto = "# " + titulo;
        if (const auto data = prefixo_de_data(texto_do_caminho(sessao.filename()))) {
            // The folder's date is reordered to day/month/year: from "2024-05-01 2",
            // substr(8,2)="01", substr(5,2)="05", substr(0,4)="2024", giving "# Evolução ·
            // 01/05/2024".
            texto += " · " + data->substr(8, 2) + "/" + data->substr(5, 2) + "/" + data->substr(0, 4);
        }
        texto += "\n\n";
        gravar_arquivo_cofre(pasta_cofre, nota, texto);
    }
    return obter_caminho_relativo(pasta_cofre, nota);
}

void apagar_pasta_sessao(const std::filesystem::path& pasta_cofre, const std::filesystem::path& sessao) {
    std::error_code erro;
    std::filesystem::directory_iterator entradas(sessao, erro), fim;
    // Only a folder that cannot be opened at all fails here; errors later in the listing end the
    // check without failing.
    if (erro) throw erro_do_sistema(erro.value(), sessao);
    for (; entradas != fim; entradas.increment(erro)) {
        if (erro) break;  // an entry that cannot be read does not count
        // Any visible entry, file or folder, blocks the deletion.
        if (!oculto(texto_do_caminho(entradas->path().filename()))) {
            throw Erro("A sessão tem arquivos. Apague os arquivos antes.");
        }
    }
    // Hidden entries go to the recycle bin along with the folder.
    mover_para_lixeira(pasta_cofre, sessao);
}

namespace {

// The vault folder, then the open-vault gate: the first two checks of every session command.
std::filesystem::path cofre_aberto() {
    std::filesystem::path pasta_cofre = exigir_pasta_cofre();
    exigir_cofre_aberto(pasta_cofre);
    return pasta_cofre;
}

}  // namespace

Resposta sessoes(const Argumentos& argumentos) {
    const auto pasta_cofre = cofre_aberto();
    const auto pasta = exigir_pasta_paciente(pasta_cofre, argumentos.texto("pasta"));
    Json lista = Json::array();
    // The answer keeps listar_sessoes' order: newest first, with undated sessions last.
    for (const Sessao& sessao : listar_sessoes(pasta_cofre, pasta)) lista.push_back(json_da_sessao(sessao));
    return lista;
}

Resposta nova_sessao(const Argumentos& argumentos) {
    const auto pasta_cofre = cofre_aberto();
    const auto pasta = exigir_pasta_paciente(pasta_cofre, argumentos.texto("pasta"));
    // A missing "data" argument becomes nullopt, which criar_sessao turns into today's local date.
    return Json(criar_sessao(pasta_cofre, pasta, argumentos.texto_opcional("data")));
}

Resposta nota_da_sessao(const Argumentos& argumentos) {
    const auto pasta_cofre = cofre_aberto();
    const auto sessao = exigir_pasta_sessao(pasta_cofre, argumentos.texto("sessao"));
    return Json(criar_nota_da_sessao(pasta_cofre, sessao, argumentos.texto("tipo")));
}

Resposta apagar_sessao(const Argumentos& argumentos) {
    const auto pasta_cofre = cofre_aberto();
    // The session path is checked before the emptiness check and the move, so a malformed path
    // never reaches the recycle bin.
    apagar_pasta_sessao(pasta_cofre, exigir_pasta_sessao(pasta_cofre, argumentos.texto("sessao")));
    return Json(nullptr);
}

}  // namespace quintara
