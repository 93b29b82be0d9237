#include "cofre/pastas_neutras.hpp"

#include "cofre/caminhos.hpp"
#include "cofre/controle.hpp"
#include "cofre/nome_arquivo.hpp"
#include "cofre/nomes_livres.hpp"
#include "cofre/pacientes.hpp"
#include "cofre/trava_de_escrita.hpp"
#include "comum/arquivo.hpp"
#include "comum/erro.hpp"
#include "comum/tempo.hpp"
#include "comum/utf8.hpp"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <unistd.h>
#include <vector>

namespace quintara {

namespace {

constexpr std::string_view PREFIXO_NEUTRO = "Paciente ";

bool digito(char c) {
    return c >= '0' && c <= '9';
}

TomarNome renomear_para(const std::filesystem::path& pasta) {
    return [&pasta](const std::filesystem::path& destino) { return renomear_sem_substituir(pasta, destino); };
}

// Whether the text after " (" begins with a month and its ")": four ASCII digits, "-", two bytes
// that are not examined, ")".
bool sufixo_de_mes(std::string_view resto) {
    return resto.size() >= 8 && resto[7] == ')' && digito(resto[0]) && digito(resto[1]) && digito(resto[2]) &&
           digito(resto[3]) && resto[4] == '-';
}

// What may follow the month's ")": nothing, or the counter a taken name gets (" 2", " 3", …).
bool fim_ou_contador(std::string_view depois) {
    if (depois.empty()) return true;
    if (depois.size() < 2 || depois[0] != ' ') return false;
    return std::all_of(depois.begin() + 1, depois.end(), digito);
}

// The history folder of the patient folder named `nome` in `area`.
std::filesystem::path historico_de(const std::filesystem::path& pasta_cofre, std::string_view area,
                                   const std::filesystem::path& nome) {
    return pasta_cofre / PASTA_HISTORICO / area / nome;
}

// Whether a folder name shows no patient's name: "Paciente " and ASCII digits before its month.
bool nome_neutro(std::string_view nome_da_pasta) {
    const std::string parte = separar_nome_e_mes(nome_da_pasta).first;
    const std::string_view numero = std::string_view(parte).substr(std::min(parte.size(), PREFIXO_NEUTRO.size()));
    return parte.starts_with(PREFIXO_NEUTRO) && numero.size() >= 4 && std::all_of(numero.begin(), numero.end(), digito);
}

// The history folders of `area` whose patient folder does not exist (deleted outside the
// program) and whose names are not neutral.
std::vector<std::filesystem::path> historicos_orfaos(const std::filesystem::path& pasta_cofre, std::string_view area) {
    std::vector<std::filesystem::path> orfaos;
    std::error_code erro;
    std::filesystem::directory_iterator entradas(pasta_cofre / PASTA_HISTORICO / area, erro), fim;
    for (; !erro && entradas != fim; entradas.increment(erro)) {
        const std::filesystem::path& caminho = entradas->path();
        const std::string nome = texto_do_caminho(caminho.filename());
        if (nome.starts_with('.') || nome_neutro(nome) || !pasta_existente(caminho) ||
            existe(pasta_cofre / area / caminho.filename())) {
            continue;
        }
        orfaos.push_back(caminho);
    }
    return orfaos;
}

// The neutral folder of `area` that a history folder named `nome` belongs to: the only one
// without a history of its own whose record's name and month give that name back. That is what
// a pass stopped between a folder's rename and its history's move leaves.
std::optional<std::filesystem::path> dono_do_historico(const std::filesystem::path& pasta_cofre, std::string_view area,
                                                       std::string_view nome, const Chave& chave) {
    const auto [parte, mes] = separar_nome_e_mes(nome);
    std::optional<std::filesystem::path> dono;
    for (const PastaPaciente& pasta : listar_pastas_pacientes(pasta_cofre)) {
        const std::string nome_da_pasta = texto_do_caminho(pasta.caminho.filename());
        if (pasta.area != area || !nome_neutro(nome_da_pasta) ||
            existe(historico_de(pasta_cofre, area, pasta.caminho.filename())) ||
            separar_nome_e_mes(nome_da_pasta).second != mes) {
            continue;
        }
        Controle registro;
        try {
            registro = ler_controle_para_alterar(pasta_cofre, pasta.caminho, chave);
        } catch (const Erro&) {
            continue;
        }
        if (!registro.nome || limpar_nome_arquivo(*registro.nome) != parte) continue;
        if (dono) return std::nullopt;  // two could claim it: neither does
        dono = pasta.caminho;
    }
    return dono;
}

// Every orphan history folder gets a neutral name: its own name is a patient's. One that belongs
// to a neutral folder joins it instead.
void neutralizar_historicos_orfaos(const std::filesystem::path& pasta_cofre, const Chave& chave) {
    for (std::string_view area : {AREA_PACIENTES, AREA_ENCERRADOS}) {
        for (const std::filesystem::path& orfao : historicos_orfaos(pasta_cofre, area)) {
            const auto trava = travar_escritas_do_cofre();
            const std::string nome = texto_do_caminho(orfao.filename());
            if (const auto dono = dono_do_historico(pasta_cofre, area, nome, chave)) {
                if (renomear_sem_substituir(orfao, historico_de(pasta_cofre, area, dono->filename()))) continue;
            }
            tomar_nome_neutro(pasta_cofre, area, separar_nome_e_mes(nome).second,
                              [&](const std::filesystem::path& candidato) {
                                  return renomear_sem_substituir(
                                      orfao, historico_de(pasta_cofre, area, candidato.filename()));
                              });
        }
    }
}

}  // namespace

std::pair<std::string, std::string> separar_nome_e_mes(std::string_view nome_da_pasta) {
    const std::size_t i = nome_da_pasta.rfind(" (");
    if (i != std::string_view::npos) {
        const std::string_view resto = nome_da_pasta.substr(i + 2);
        if (sufixo_de_mes(resto) && fim_ou_contador(resto.substr(8))) {
            return {std::string(nome_da_pasta.substr(0, i)), std::string(resto.substr(0, 7))};
        }
    }
    return {std::string(nome_da_pasta), formatar_local(agora(), "%Y-%m")};
}

void neutralizar_pastas_pacientes(const std::filesystem::path& pasta_cofre, const Chave& chave) {
    for (const PastaPaciente& pasta : listar_pastas_pacientes(pasta_cofre)) {
        // Saves wait while a folder changes name, so none lands between its steps.
        const auto trava = travar_escritas_do_cofre();
        const std::string nome_da_pasta = texto_do_caminho(pasta.caminho.filename());
        const std::string relativo = obter_caminho_relativo(pasta_cofre, pasta.caminho);
        Controle registro;
        try {
            registro = ler_controle_para_alterar(pasta_cofre, pasta.caminho, chave);
        } catch (const Erro&) {
            // Rewriting it would destroy what it holds (the patient's name, the platform link),
            // and the folder's name may be the only other place the name lives: both stay.
            continue;
        }
        if (registro.nome && nome_da_pasta.starts_with(PREFIXO_NEUTRO)) continue;

        const Controle antes = registro;
        auto [nome, mes] = separar_nome_e_mes(nome_da_pasta);
        if (!registro.nome) registro.nome = std::move(nome);
        if (registro.criado_em.empty()) registro.criado_em = formatar_rfc3339_local(agora());
        // The name goes into the record before the folder gives it up.
        if (registro != antes) gravar_controle(pasta_cofre, pasta.caminho, registro, chave);
        const std::filesystem::path nova =
            tomar_nome_neutro(pasta_cofre, pasta.area, mes, renomear_para(pasta.caminho));
        mover_historico(pasta_cofre, relativo, obter_caminho_relativo(pasta_cofre, nova));
    }
    neutralizar_historicos_orfaos(pasta_cofre, chave);
}

void devolver_nomes_legiveis(const std::filesystem::path& pasta_cofre, const Chave& chave) {
    for (const PastaPaciente& pasta : listar_pastas_pacientes(pasta_cofre)) {
        const auto trava = travar_escritas_do_cofre();
        Controle registro;
        try {
            registro = ler_controle_para_alterar(pasta_cofre, pasta.caminho, chave);
        } catch (const Erro&) {
            continue;  // keeps its name; the contents pass then names the record that fails
        }
        if (!registro.nome) continue;
        const std::string nome_da_pasta = texto_do_caminho(pasta.caminho.filename());
        const std::string nome = limpar_nome_arquivo(*registro.nome);
        const std::string mes = " (" + separar_nome_e_mes(nome_da_pasta).second + ")";
        registro.nome.reset();
        std::filesystem::path nova = pasta.caminho;
        if (nome_da_pasta != nome_com_sufixo(nome, mes)) {
            const std::filesystem::path historico = historico_de(pasta_cofre, pasta.area, pasta.caminho.filename());
            const bool tem_historico = pasta_existente(historico);
            const auto tomar = [&](const std::filesystem::path& destino) {
                // A folder without a history takes one already under the name as its own: what a
                // protection stopped between the folder's rename and its history's move leaves.
                if (!tem_historico) return renomear_sem_substituir(pasta.caminho, destino);
                // Its own history goes first, so a name whose history folder exists is passed
                // over (an empty one left behind may go). Stopped between the two, the history
                // lies under the readable name, where either pass finds it for this folder.
                const std::filesystem::path para = historico_de(pasta_cofre, pasta.area, destino.filename());
                if (!renomear_sem_substituir(historico, para) &&
                    !(::rmdir(para.c_str()) == 0 && renomear_sem_substituir(historico, para))) {
                    return false;
                }
                if (renomear_sem_substituir(pasta.caminho, destino)) return true;
                if (!renomear_sem_substituir(para, historico)) throw erro_do_sistema(EEXIST, historico);
                return false;
            };
            nova = tomar_nome_livre(pasta_cofre, pasta.area, nome, tomar, mes);
        }
        // Only now, with the readable name in place, may the record forget the name.
        gravar_controle(pasta_cofre, nova, registro, chave);
    }
}

}  // namespace quintara
