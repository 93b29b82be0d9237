/*
 * Turns relative text paths into paths under the vault and full paths back into vault-relative
 * text, sorts files by extension, and walks the vault's patient areas for managed files or their
 * temporaries. Names are split on both '/' and '\\' everywhere, so a backslash always separates
 * names. Each walk shares one LimitesDaCaminhada, which records every entered folder by device and
 * inode and refuses paths at PATH_MAX. A link loop or a very deep tree therefore ends the walk
 * instead of recursing without end.
 */
#include "cofre/caminhos.hpp"

#include "comum/arquivo.hpp"
#include "comum/caixa.hpp"
#include "comum/erro.hpp"
#include "comum/utf8.hpp"

#include <array>
#include <climits>
#include <sys/stat.h>

namespace quintara {

namespace {

bool separador(char c) {
    return c == '/' || c == '\\';
}

bool letra_ascii(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}


[[noreturn]] void recusar() {
    throw Erro("Caminho não permitido.");
}

}  // namespace

// Empty names are dropped, so "a//b/" and "/a/b" both give {"a", "b"}. The loop runs up to size()
// inclusive so that the last name is closed.
std::vector<std::string_view> nomes_do_caminho(std::string_view texto) {
    std::vector<std::string_view> nomes;
    std::size_t inicio = 0;
    for (std::size_t i = 0; i <= texto.size(); ++i) {
        if (i == texto.size() || separador(texto[i])) {
            if (i > inicio) nomes.push_back(texto.substr(inicio, i - inicio));
            inicio = i + 1;
        }
    }
    return nomes;
}

std::filesystem::path resolver_caminho_cofre(const std::filesystem::path& pasta_cofre, std::string_view relativo) {
    // A leading separator is a root (or a network/device prefix); never relative to the vault.
    if (!relativo.empty() && separador(relativo.front())) recusar();
    std::filesystem::path caminho = pasta_cofre;
    for (std::string_view nome : nomes_do_caminho(relativo)) {
        if (nome == ".") continue;
        // Any name that starts with a dot is refused. This covers ".." climbing out of the vault
        // as well as the vault's own dotted files; a lone "." was already skipped above.
        const bool oculto = nome.front() == '.';  // "..", "...", ".historico", ".cofre.json"
        const bool unidade = nome.size() >= 2 && letra_ascii(nome[0]) && nome[1] == ':';
        // A drive-like name such as "C:" or "d:x" is refused at any position, not only the first.
        // So is a name with an embedded NUL.
        if (oculto || unidade || nome.find('\0') != std::string_view::npos) recusar();
        caminho /= std::string(nome);
    }
    return caminho;
}

std::string achar_pasta_paciente(const std::filesystem::path& pasta_cofre, std::string_view relativo) {
    // Called only for its refusal: an unsafe path throws before the patient folder is worked out.
    resolver_caminho_cofre(pasta_cofre, relativo);
    const auto nomes = nomes_do_caminho(relativo);
    // Needs an area, a patient and at least one more name. "Pacientes/Ana/nota.md" gives
    // "Pacientes/Ana", while "Pacientes/Ana" alone is refused.
    if (nomes.size() < 3 || (nomes[0] != "Pacientes" && nomes[0] != "Encerrados")) {
        throw Erro("Documento fora da pasta de um paciente.");
    }
    return std::string(nomes[0]) + "/" + std::string(nomes[1]);
}

std::string obter_caminho_relativo(const std::filesystem::path& pasta_cofre, const std::filesystem::path& caminho) {
    // Compare name by name; an empty name (a trailing separator) is not a name.
    auto nomes = [](const std::filesystem::path& p) {
        std::vector<std::filesystem::path> lista;
        for (const auto& nome : p) {
            if (!nome.empty()) lista.push_back(nome);
        }
        return lista;
    };
    const auto base = nomes(pasta_cofre), todos = nomes(caminho);
    std::filesystem::path resto = caminho;
    // When the vault's names are a prefix of the path's names, only the rest is kept. For vault
    // /v, the path /v/Pacientes/x.md gives "Pacientes/x.md"; a path outside the vault comes back
    // whole.
    if (todos.size() >= base.size() && std::equal(base.begin(), base.end(), todos.begin())) {
        resto.clear();
        for (std::size_t i = base.size(); i < todos.size(); ++i) resto /= todos[i];
    }
    std::string texto = texto_do_caminho(resto);
    for (char& c : texto) {
        if (c == '\\') c = '/';
    }
    return texto;
}

std::string extensao_de(const std::filesystem::path& caminho) {
    const std::string nome = caminho.filename().native();
    const std::size_t ponto = nome.rfind('.');
    // A leading dot alone is not an extension. ".bashrc" gives "", "a.tar.md" gives "md" and
    // "nota." gives "".
    if (ponto == std::string::npos || ponto == 0 || nome == "..") return "";
    return nome.substr(ponto + 1);
}

bool tem_extensao_imagem(const std::filesystem::path& caminho) {
    static constexpr std::array<std::string_view, 5> IMAGENS = {"png", "jpg", "jpeg", "webp", "gif"};
    const std::string extensao = extensao_de(caminho);
    for (std::string_view tipo : IMAGENS) {
        if (iguais_sem_caixa_ascii(extensao, tipo)) return true;
    }
    return false;
}

bool tem_extensao_documento(const std::filesystem::path& caminho) {
    const std::string extensao = extensao_de(caminho);
    return tem_extensao_imagem(caminho) || iguais_sem_caixa_ascii(extensao, "md") || iguais_sem_caixa_ascii(extensao, "pdf");
}

bool LimitesDaCaminhada::entrar(const std::filesystem::path& pasta) {
    struct stat atributos {};
    return ::stat(pasta.c_str(), &atributos) == 0 && entrar(pasta, atributos);
}

bool LimitesDaCaminhada::entrar(const std::filesystem::path& pasta, const struct stat& atributos) {
    // Each level adds a name and a separator, so this also bounds the depth of every walk.
    if (pasta.native().size() >= PATH_MAX) return false;
    // insert(...).second is false for a device and inode already seen. So a folder reached twice,
    // through a link or a loop, is walked only once.
    return S_ISDIR(atributos.st_mode) && visitadas_.insert({atributos.st_dev, atributos.st_ino}).second;
}

namespace {

using Escolha = bool (*)(const std::filesystem::path&);

void andar(LimitesDaCaminhada& limites, const std::filesystem::path& pasta, Escolha escolhe,
           std::vector<std::filesystem::path>& achados) {
    if (!limites.entrar(pasta)) return;
    std::error_code erro;
    std::filesystem::directory_iterator entradas(pasta, erro), fim;
    for (; !erro && entradas != fim; entradas.increment(erro)) {
        const std::filesystem::directory_entry& entrada = *entradas;
        std::error_code e;
        const std::filesystem::file_status estado = entrada.status(e);  // links followed
        if (e) continue;  // a link that leads nowhere
        if (std::filesystem::is_directory(estado)) {
            andar(limites, entrada.path(), escolhe, achados);
        } else if (std::filesystem::is_regular_file(estado) && escolhe(entrada.path())) {
            // A FIFO or a device named like a document holds nothing of the vault's.
            achados.push_back(entrada.path());
        }
    }
}

std::vector<std::filesystem::path> andar_pelo_cofre(const std::filesystem::path& pasta_cofre, Escolha escolhe) {
    std::vector<std::filesystem::path> achados;
    LimitesDaCaminhada limites;
    // The vault folder is being walked: a link back to it ends there, and never sweeps the
    // password file, "LEIA-ME.md" or the templates into the pass.
    if (!limites.entrar(pasta_cofre)) return achados;
    // A missing area fails the stat in limites.entrar and adds nothing to the results.
    for (const char* area : {"Pacientes", "Encerrados", ".historico"}) andar(limites, pasta_cofre / area, escolhe, achados);
    return achados;
}

bool arquivo_gerido(const std::filesystem::path& caminho) {
    // ".cofre.json" counts as managed anywhere in the walk, alongside images, Markdown and PDF
    // files.
    return caminho.filename() == ".cofre.json" || tem_extensao_documento(caminho);
}

bool temporario_de_arquivo_gerido(const std::filesystem::path& caminho) {
    const std::string nome = caminho.filename().string();
    // The name must be longer than the suffix, and what remains after removing it must itself be a
    // managed file name. A document name plus SUFIXO_TEMPORARIO counts; the suffix alone does not.
    return nome.size() > SUFIXO_TEMPORARIO.size() && nome.ends_with(SUFIXO_TEMPORARIO) &&
           arquivo_gerido(nome.substr(0, nome.size() - SUFIXO_TEMPORARIO.size()));
}

}  // namespace

std::vector<std::filesystem::path> listar_arquivos_cofre(const std::filesystem::path& pasta_cofre) {
    return andar_pelo_cofre(pasta_cofre, arquivo_gerido);
}

std::vector<std::filesystem::path> listar_temporarios_cofre(const std::filesystem::path& pasta_cofre) {
    return andar_pelo_cofre(pasta_cofre, temporario_de_arquivo_gerido);
}

}  // namespace quintara
