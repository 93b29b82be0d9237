#include "cofre/pacientes.hpp"

#include "cofre/caminhos.hpp"
#include "cofre/controle.hpp"
#include "cofre/senha_do_cofre.hpp"
#include "comum/arquivo.hpp"
#include "comum/caixa.hpp"
#include "comum/paralelo.hpp"
#include "comum/utf8.hpp"

#include <glib.h>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <numeric>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace quintara {

namespace {

bool oculto(const std::filesystem::path& caminho) {
    return caminho.filename().native().starts_with('.');
}

// The patient folders of one area, in the order the system lists them.
// Links are followed: an area or a patient folder may lie on another disk.
void listar_area(const std::filesystem::path& pasta_cofre, std::string_view area, std::vector<PastaPaciente>& pastas) {
    std::error_code erro;
    std::filesystem::directory_iterator entradas(pasta_cofre / area, erro), fim;
    for (; !erro && entradas != fim; entradas.increment(erro)) {
        const std::filesystem::directory_entry& entrada = *entradas;
        std::error_code e;
        if (oculto(entrada.path()) || !entrada.is_directory(e)) continue;
        pastas.push_back({std::string(area), entrada.path()});
    }
}

// Counts below the folder `nome` names inside the open folder `pai` (or from the working folder,
// AT_FDCWD); `pasta` is its whole path, for the walk's limits. Opening each folder by its name
// inside its parent, and taking the entry types the folder listing already gives, spares a path
// lookup and a stat per entry: only links (and entries of unknown type) are looked at.
std::uint64_t contar(LimitesDaCaminhada& limites, int pai, const char* nome, const std::filesystem::path& pasta) {
    const int descritor = ::openat(pai, nome, O_RDONLY | O_DIRECTORY | O_CLOEXEC);  // links followed
    if (descritor < 0) return 0;
    struct stat atributos {};
    if (::fstat(descritor, &atributos) != 0 || !limites.entrar(pasta, atributos)) {
        ::close(descritor);
        return 0;  // unreadable, or already counted: a link cycle ends here
    }
    DIR* listagem = ::fdopendir(descritor);
    if (!listagem) {
        ::close(descritor);
        return 0;
    }
    std::uint64_t total = 0;
    while (const dirent* entrada = ::readdir(listagem)) {
        const std::string_view nome_entrada = entrada->d_name;
        if (nome_entrada.starts_with('.')) continue;  // hidden, and "." and ".."
        bool pasta_filha = entrada->d_type == DT_DIR;
        if (entrada->d_type == DT_LNK || entrada->d_type == DT_UNKNOWN) {
            struct stat alvo {};
            if (::fstatat(::dirfd(listagem), entrada->d_name, &alvo, 0) != 0) continue;  // a link that leads nowhere
            pasta_filha = S_ISDIR(alvo.st_mode);
        }
        if (pasta_filha) {
            total += contar(limites, ::dirfd(listagem), entrada->d_name, pasta / nome_entrada);
        } else if (tem_extensao_documento(nome_entrada)) {
            ++total;
        }
    }
    ::closedir(listagem);
    return total;
}

// Case-ignorable characters around a capital sigma, as far as GLib's categories tell them.
bool ignoravel_na_caixa(gunichar c) {
    switch (g_unichar_type(c)) {
        case G_UNICODE_NON_SPACING_MARK: case G_UNICODE_ENCLOSING_MARK: case G_UNICODE_FORMAT:
        case G_UNICODE_MODIFIER_LETTER: case G_UNICODE_MODIFIER_SYMBOL:
            return true;
        default:
            return c == '\'' || c == '.' || c == ':' || c == 0x00B7 || c == 0x0387 || c == 0x2018 || c == 0x2019 ||
                   c == 0x2024 || c == 0x2027 || c == 0xFE13 || c == 0xFE52 || c == 0xFE55 || c == 0xFF07 ||
                   c == 0xFF0E || c == 0xFF1A;
    }
}

bool com_caixa(gunichar c) {
    return g_unichar_isupper(c) || g_unichar_islower(c) || g_unichar_istitle(c);
}

// Whether, skipping case-ignorable characters, the first character met has case.
template <class Iterador>
bool caixa_depois_de_ignoraveis(Iterador inicio, Iterador fim) {
    for (; inicio != fim; ++inicio) {
        if (!ignoravel_na_caixa(*inicio)) return com_caixa(*inicio);
    }
    return false;
}

// The full Unicode lower-case mapping of a whole text, independent of the locale: "İ" becomes
// "i" and a combining dot, and a capital sigma at the end of a word becomes the final "ς".
std::string minusculas(std::string_view texto) {
    const std::string valido = corrigir_utf8(texto);
    std::vector<gunichar> pontos;
    for (const char* p = valido.data(); p < valido.data() + valido.size(); p = g_utf8_next_char(p)) {
        pontos.push_back(g_utf8_get_char(p));
    }
    std::string saida;
    auto anexar = [&saida](gunichar c) {
        char bytes[6];
        saida.append(bytes, static_cast<std::size_t>(g_unichar_to_utf8(c, bytes)));
    };
    for (std::size_t i = 0; i < pontos.size(); ++i) {
        const gunichar c = pontos[i];
        if (c == 0x0130) {
            anexar('i');
            anexar(0x0307);
        } else if (c == 0x03A3) {
            const bool final = caixa_depois_de_ignoraveis(pontos.rbegin() + static_cast<std::ptrdiff_t>(pontos.size() - i),
                                                          pontos.rend()) &&
                               !caixa_depois_de_ignoraveis(pontos.begin() + static_cast<std::ptrdiff_t>(i + 1),
                                                           pontos.end());
            anexar(final ? 0x03C2 : 0x03C3);
        } else {
            anexar(static_cast<gunichar>(minuscula_simples(c)));
        }
    }
    return saida;
}

}  // namespace

Json json_do_paciente(const PacienteCofre& paciente) {
    Json registro = Json::object();
    registro["caminho"] = paciente.caminho;
    registro["nome"] = paciente.nome;
    registro["paciente_id"] = json_ou_nulo(paciente.paciente_id);
    registro["encerrado"] = paciente.encerrado;
    registro["documentos"] = paciente.documentos;
    return registro;
}

std::vector<PastaPaciente> listar_pastas_pacientes(const std::filesystem::path& pasta_cofre) {
    std::vector<PastaPaciente> pastas;
    for (std::string_view area : {AREA_PACIENTES, AREA_ENCERRADOS}) listar_area(pasta_cofre, area, pastas);
    return pastas;
}

std::vector<PacienteCofre> listar_pacientes_cofre(const std::filesystem::path& pasta_cofre) {
    exigir_cofre_aberto(pasta_cofre);
    const bool tem_senha = cofre_tem_senha(pasta_cofre);
    const std::vector<PastaPaciente> pastas = listar_pastas_pacientes(pasta_cofre);
    std::vector<PacienteCofre> pacientes(pastas.size());
    // Each folder is read on its own (its record, then a walk that counts its documents), so the
    // folders are spread over the pool: a large vault's list is bound by system calls, not work.
    em_paralelo(
        pastas.size(),
        [&](std::size_t i) {
            const PastaPaciente& pasta = pastas[i];
            const Controle controle = ler_controle(pasta_cofre, pasta.caminho);
            PacienteCofre& paciente = pacientes[i];
            paciente.caminho = obter_caminho_relativo(pasta_cofre, pasta.caminho);
            paciente.nome = (tem_senha && controle.nome) ? *controle.nome : texto_do_caminho(pasta.caminho.filename());
            paciente.paciente_id = controle.paciente_id;
            paciente.encerrado = pasta.area == AREA_ENCERRADOS;
            paciente.documentos = contar_documentos(pasta.caminho);
        },
        auxiliares_do_processador());
    ordenar_pacientes(pacientes);
    return pacientes;
}

void ordenar_pacientes(std::vector<PacienteCofre>& pacientes) {
    std::vector<PacienteCofre> ordenados;
    ordenados.reserve(pacientes.size());
    for (std::size_t i : ordem_dos_pacientes(pacientes)) ordenados.push_back(std::move(pacientes[i]));
    pacientes = std::move(ordenados);
}

std::vector<std::size_t> ordem_dos_pacientes(const std::vector<PacienteCofre>& pacientes) {
    std::vector<std::string> chaves;
    chaves.reserve(pacientes.size());
    for (const PacienteCofre& paciente : pacientes) chaves.push_back(minusculas(paciente.nome));
    std::vector<std::size_t> ordem(pacientes.size());
    std::iota(ordem.begin(), ordem.end(), 0);
    std::stable_sort(ordem.begin(), ordem.end(), [&](std::size_t a, std::size_t b) {
        if (pacientes[a].encerrado != pacientes[b].encerrado) return !pacientes[a].encerrado;
        return chaves[a] < chaves[b];  // std::string compares as unsigned bytes
    });
    return ordem;
}

std::uint64_t contar_documentos(const std::filesystem::path& pasta) {
    LimitesDaCaminhada limites;
    return contar(limites, AT_FDCWD, pasta.c_str(), pasta);
}

void mover_historico(const std::filesystem::path& pasta_cofre, std::string_view antigo, std::string_view novo) {
    const std::filesystem::path historico = pasta_cofre / ".historico";
    const std::filesystem::path de = historico / std::string(antigo), para = historico / std::string(novo);
    struct stat atributos {};
    if (::stat(de.c_str(), &atributos) != 0 || !S_ISDIR(atributos.st_mode)) return;
    std::error_code erro;
    std::filesystem::create_directories(para.parent_path(), erro);
    if (erro) throw erro_do_sistema(erro.value(), para.parent_path());
    if (renomear_sem_substituir(de, para)) return;
    // An empty folder left at the new place may go, as a plain rename would let it; anything
    // else there stays and the move fails.
    if (::rmdir(para.c_str()) == 0 && renomear_sem_substituir(de, para)) return;
    throw erro_do_sistema(EEXIST, para);
}

}  // namespace quintara
