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
            nova = tomar_nome_livre(pasta_cofre, pasta.area, nome, renomear_para(pasta.caminho), mes);
            mover_historico(pasta_cofre, obter_caminho_relativo(pasta_cofre, pasta.caminho),
                            obter_caminho_relativo(pasta_cofre, nova));
        }
        // Only now, with the readable name in place, may the record forget the name.
        gravar_controle(pasta_cofre, nova, registro, chave);
    }
}

}  // namespace quintara
