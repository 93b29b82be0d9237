/*
 * Turns the JSON reply of the panel's "/eu" query into a Usuario, and a Usuario into a flat
 * object. Each field is looked up by JSON pointer, and anything absent or not a string falls back
 * to empty text, or to none for profissional_id, so no reply shape makes reading fail.
 */
#include "conta/usuario.hpp"

namespace quintara {

namespace {

std::optional<std::string> texto_em(const Json& valor, const char* ponteiro) {
    const Json::json_pointer caminho(ponteiro);
    // Checking contains first keeps at() from throwing on a missing path.
    if (!valor.contains(caminho)) return std::nullopt;
    const Json& achado = valor.at(caminho);
    if (!achado.is_string()) return std::nullopt;
    return achado.get<std::string>();
}

}  // namespace

Usuario ler_usuario(const Json& valor) {
    return {.nome = texto_em(valor, "/login/nome").value_or(""),
            .email = texto_em(valor, "/login/email").value_or(""),
            .clinica = texto_em(valor, "/acesso/clinica_nome").value_or(""),
            .papel = texto_em(valor, "/acesso/papel").value_or(""),
            .profissional_id = texto_em(valor, "/acesso/profissional_id")};
}

std::variant<Usuario, ErroPainel> buscar_usuario_painel(const std::string& servidor) {
    ResultadoPainel resultado = consultar_painel(servidor, "/eu");
    // An empty value means the query failed; its ErroPainel is passed on as it came.
    if (!resultado.valor) return resultado.erro;
    return ler_usuario(*resultado.valor);
}

Json serializar_usuario(const Usuario& usuario) {
    Json json = Json::object();
    json["nome"] = usuario.nome;
    json["email"] = usuario.email;
    json["clinica"] = usuario.clinica;
    json["papel"] = usuario.papel;
    // The key is written for every user, with the id's absence carried by json_ou_nulo.
    json["profissional_id"] = json_ou_nulo(usuario.profissional_id);
    return json;
}

}  // namespace quintara
