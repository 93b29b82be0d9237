/*
 * Sets up the ComNfse fixture. It starts plataforma_falsa.py as a child process and points the
 * saved Config and the stored credential at the server address that process prints. It directs the
 * program to the national API served by nacional, using that API's root certificate, and stores
 * cliente.pfx as the chosen certificate. The control helpers post to the platform's /__controle/
 * routes and turn each request log into "METHOD target" lines in log order.
 */
#include "comandos_nfse_no_teste.hpp"

#include "cofre/config.hpp"
#include "comum/identidade.hpp"
#include "comum/prazos.hpp"
#include "nfse/certificado_guardado.hpp"
#include "nfse/enderecos_nacionais.hpp"

namespace quintara::teste {

namespace {

// Keeps the log's order, with one line per entry made by joining its metodo and alvo with a space.
std::vector<std::string> metodos_e_alvos(const Json& registro) {
    std::vector<std::string> linhas;
    for (const Json& pedido : registro) {
        linhas.push_back(pedido.at("metodo").get<std::string>() + " " + pedido.at("alvo").get<std::string>());
    }
    return linhas;
}

}  // namespace

ComNfse::ComNfse()
    : plataforma_falsa({"/usr/bin/python3", std::string(COFRE_RAIZ) + "/tests/plataforma/plataforma_falsa.py"}) {
    // The child's first output line is taken as the server base URL, which both the Config and
    // every control route use.
    servidor = plataforma_falsa.primeira_linha();
    Config config;
    config.servidor = servidor;
    salvar_config(config);
    // Opens a platform session with token "t"; the credential stored next holds the same token
    // under this identity and server, so commands run as logged in.
    plataforma("sessao", Json{{"token", "t"}});
    credenciais_falsas.entradas[{identidade().identificador, servidor}] = "t";
    usar_api_nacional_de_teste(nacional.base(), nacional.pasta() / "raiz.pem");
    // The certificate is stored with its password the way the choose command would store it, so
    // issuing tests start with a certificate in place.
    guardar_certificado(nacional.pasta() / "cliente.pfx", pasta_dados_aplicativo(), "senha-de-teste");
}

ComNfse::~ComNfse() {
    // Restores default deadlines, so a deadline a test shortened with trocar_prazos does not carry
    // into the next test.
    trocar_prazos(Prazos{});
}

Json ComNfse::plataforma(const std::string& rota, const std::optional<Json>& corpo) {
    return pedir_controle(servidor + "/__controle/" + rota, corpo);
}

void ComNfse::plataforma_responde(const std::string& metodo, const std::string& caminho, int status,
                                  const std::string& corpo, int vezes) {
    plataforma("resposta", Json{{"caminho", caminho}, {"metodo", metodo}, {"status", status}, {"corpo", corpo},
                                {"tipo", "application/json"}, {"vezes", vezes}});
}

std::vector<std::string> ComNfse::pedidos_plataforma() {
    return metodos_e_alvos(plataforma("registro"));
}

std::vector<std::string> ComNfse::pedidos_nacionais() {
    return metodos_e_alvos(nacional.controlar("/registro"));
}

// The prestador CNPJ is CNPJ_EMPRESA, the company of the stored certificate, so issuing passes the
// certificate check. ndps varies per call so that tests can produce distinct DPS Ids.
Json dados_de_nota(const std::string& nfse_id, const std::string& ndps) {
    return Json{
        {"nfse_id", nfse_id},
        {"ambiente", 2},
        {"serie", "1"},
        {"ndps", ndps},
        {"competencia", "2026-03-10"},
        {"prestador",
         {{"cnpj", CNPJ_EMPRESA}, {"inscricao_municipal", nullptr}, {"municipio_ibge", "2304400"}, {"op_simples", 3}}},
        {"tomador", {{"cpf", "123.456.789-09"}, {"nome", "Maria da Silva"}}},
        {"servico", {{"cod_trib_nacional", "041601"}, {"cod_nbs", "123456789"}, {"descricao", "Sessão de psicoterapia"}}},
        {"valores", {{"valor", 150}, {"aliquota_simples", 6}}},
    };
}

}  // namespace quintara::teste
