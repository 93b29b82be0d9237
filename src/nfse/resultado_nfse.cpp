/*
 * Builds the JSON reply of the issue and cancel commands from a ResultadoNfse, with json_ou_nulo
 * turning each absent optional into null.
 */
#include "nfse/resultado_nfse.hpp"

namespace quintara {

Json serializar_resultado_nfse(const ResultadoNfse& resultado) {
    Json objeto = Json::object();
    objeto["ok"] = resultado.ok;
    objeto["chave_acesso"] = json_ou_nulo(resultado.chave_acesso);
    objeto["numero"] = json_ou_nulo(resultado.numero);
    objeto["erro"] = json_ou_nulo(resultado.erro);
    return objeto;
}

}  // namespace quintara
