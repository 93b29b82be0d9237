#include "lib/status.hpp"

#include "cofre/senha_do_cofre.hpp"
#include "conta/servidor.hpp"
#include "conta/sessao.hpp"
#include "cripto/chave_sessao.hpp"
#include "lib/aplicacao.hpp"
#include "cofre/config.hpp"
#include "comum/utf8.hpp"
#include "sistema/disco.hpp"

namespace quintara {

namespace {

std::string estado_da_senha() {
    try {
        if (!cofre_tem_senha(exigir_pasta_cofre())) return "nao";
    } catch (const std::exception&) {
        return "nao";  // no folder chosen, or it is gone
    }
    return tem_chave_sessao() ? "aberto" : "trancado";
}

std::function<std::string()>& sonda_do_disco() {
    static std::function<std::string()> sonda;
    return sonda;
}

}  // namespace

Resposta estado(const Argumentos&) {
    const Config config = ler_config();
    const std::string servidor = resolver_servidor(config);
    Json registro = Json::object();
    registro["pasta_cofre"] = json_ou_nulo(config.pasta_cofre);
    registro["servidor"] = servidor;
    registro["conectado"] = ler_token_sessao(servidor).has_value();
    registro["versao"] = identidade().versao;
    registro["profissional"] = json_ou_nulo(config.profissional);
    registro["avisos"] = config.avisos.value_or(true);
    registro["senha"] = estado_da_senha();
    return registro;
}

// The probe reads the dm-crypt layers under the root file system, so the texts speak of LUKS and
// of Linux. The numbers other than "0" and "1" keep the meanings the command has always given its
// raw answers (a conversion still running, a suspended volume); this probe never answers them.
Json mapear_protecao_disco(std::string_view saida) {
    // Also the answer when the probe cannot tell: it found no encrypted layer either way.
    static constexpr std::string_view DESLIGADO =
        "Nenhum volume LUKS (dm-crypt) foi encontrado sob o sistema de arquivos raiz (/).";
    static constexpr std::string_view LIGADO = "LUKS (dm-crypt) ligado no disco do sistema.";
    const std::string texto = aparar_espacos(corrigir_utf8(saida));
    std::string_view estado_do_disco = "desconhecida";
    std::string detalhe = "Não foi possível ler o estado (código " + texto + ").";
    if (texto.empty()) {
        estado_do_disco = "desligada", detalhe = DESLIGADO;
    } else if (texto.size() == 1 && texto[0] >= '0' && texto[0] <= '6') {
        switch (texto[0]) {
            case '1':
            case '6': estado_do_disco = "ligada", detalhe = LIGADO; break;
            case '3': estado_do_disco = "ligada", detalhe = "LUKS está terminando de criptografar o disco."; break;
            case '5': estado_do_disco = "desligada", detalhe = "LUKS está suspenso. Retome o volume com cryptsetup luksResume."; break;
            default: estado_do_disco = "desligada", detalhe = DESLIGADO; break;
        }
    }
    Json registro = Json::object();
    registro["estado"] = estado_do_disco;
    registro["nome"] = "LUKS";
    registro["detalhe"] = detalhe;
    return registro;
}

void substituir_sonda_do_disco(std::function<std::string()> sonda) {
    sonda_do_disco() = std::move(sonda);
}

Resposta protecao_disco(const Argumentos&) {
    const auto& sonda = sonda_do_disco();
    return mapear_protecao_disco(sonda ? sonda() : sondar_criptografia_da_raiz());
}

Resposta definir_avisos(const Argumentos& argumentos) {
    const bool ligado = argumentos.flag("ligado");
    alterar_config([ligado](Config& config) { config.avisos = ligado; });
    return Json(nullptr);
}

}  // namespace quintara
