#include "lib/status.hpp"

#include "cofre/senha_do_cofre.hpp"
#include "conta/servidor.hpp"
#include "conta/sessao.hpp"
#include "cripto/chave_sessao.hpp"
#include "lib/aplicacao.hpp"
#include "lib/config.hpp"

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

Json texto_ou_nulo(const std::optional<std::string>& campo) {
    return campo ? Json(*campo) : Json(nullptr);
}

}  // namespace

Resposta estado(const Argumentos&) {
    const Config config = ler_config();
    const std::string servidor = resolver_servidor(config);
    Json registro = Json::object();
    registro["pasta_cofre"] = texto_ou_nulo(config.pasta_cofre);
    registro["servidor"] = servidor;
    registro["conectado"] = ler_token_sessao(servidor).has_value();
    registro["versao"] = identidade().versao;
    registro["profissional"] = texto_ou_nulo(config.profissional);
    registro["avisos"] = config.avisos.value_or(true);
    registro["senha"] = estado_da_senha();
    return registro;
}

Resposta definir_avisos(const Argumentos& argumentos) {
    const bool ligado = argumentos.flag("ligado");
    alterar_config([ligado](Config& config) { config.avisos = ligado; });
    return Json(nullptr);
}

}  // namespace quintara
