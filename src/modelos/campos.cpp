/*
 * Turns the platform's header data for one patient into template fields, making every shortcoming
 * on the platform's side a notice with empty fields instead of an exception.
 * buscar_campos_do_painel reads the config and the folder's control data, fetches the user, picks
 * the professional, builds the request path and hands the reply to ler_campos, which checks the
 * "campos" member.
 */
#include "modelos/campos.hpp"

#include "cofre/caminhos.hpp"
#include "cofre/config.hpp"
#include "cofre/controle.hpp"
#include "cofre/senha_do_cofre.hpp"
#include "conta/codigo.hpp"
#include "conta/painel.hpp"
#include "conta/servidor.hpp"
#include "conta/usuario.hpp"
#include "painel/profissional.hpp"

namespace quintara {

namespace {

CamposDoPainel aviso(std::string_view texto) {
    return {.campos = {}, .aviso = std::string(texto)};
}

// A notice made from the cause of a failure.
CamposDoPainel aviso_de_falha(const std::string& causa) {
    return aviso(causa + std::string(PREENCHA_OS_CAMPOS));
}

CamposDoPainel aviso_do_painel(const ErroPainel& erro) {
    // A missing message means no session was stored; any text becomes a failure notice with the
    // fill-in hint appended.
    if (!erro.mensagem) return aviso(AVISO_SEM_LOGIN);
    return aviso_de_falha(*erro.mensagem);
}

}  // namespace

std::optional<Campos> ler_campos(const Json& resposta, std::string& descricao) {
    const char* const esperado = ", expected a map of strings and nulls.";
    const Json nulo;
    // A reply that is not an object and a missing member both fall back to the local null, so
    // either is described by the same type text as a null value.
    const auto membro = resposta.is_object() ? resposta.find("campos") : resposta.end();
    const Json& valor = resposta.is_object() && membro != resposta.end() ? *membro : nulo;
    if (!valor.is_object()) {
        descricao = "invalid type: " + descrever_tipo_json(valor) + esperado;
        return std::nullopt;
    }
    Campos campos;
    for (const auto& [chave, campo] : valor.items()) {
        if (campo.is_string()) {
            campos.emplace(chave, campo.get<std::string>());
        } else if (campo.is_null()) {
            campos.emplace(chave, std::nullopt);
        } else {
            // The first value that is neither text nor null stops the read, and its key is named
            // in the description.
            descricao = "invalid type: " + descrever_tipo_json(campo) + " at key \"" + chave + "\"" + esperado;
            return std::nullopt;
        }
    }
    return campos;
}

CamposDoPainel buscar_campos_do_painel(const std::filesystem::path& pasta_cofre, std::string_view pasta) {
    const Config config = ler_config();
    const std::string servidor = resolver_servidor(config);
    // Checked before any platform request, so a locked vault throws instead of giving a notice.
    exigir_cofre_aberto(pasta_cofre);
    const std::filesystem::path destino = resolver_caminho_cofre(pasta_cofre, pasta);

    const std::optional<std::string> paciente = ler_controle(pasta_cofre, destino).paciente_id;
    if (!paciente) return aviso(AVISO_NAO_LIGADA);

    auto usuario = buscar_usuario_painel(servidor);
    if (const auto* erro = std::get_if<ErroPainel>(&usuario)) return aviso_do_painel(*erro);
    const Usuario& quem = std::get<Usuario>(usuario);
    const std::optional<std::string> profissional = escolher_profissional_painel(quem, config);
    if (!profissional) return aviso(AVISO_SEM_PROFISSIONAL);

    // A professional is asked about in their own name; anyone else names the professional.
    const bool enviar_profissional = quem.papel != "profissional";
    // The ids go into the path unencoded, so each one sent is checked first; a professional's own
    // id is not sent and not checked.
    if (!validar_codigo(*paciente) || (enviar_profissional && !validar_codigo(*profissional))) {
        return aviso_de_falha("Código inválido.");
    }
    // Valid ids need no encoding.
    std::string caminho = "/app/cabecalho/" + *paciente;
    if (enviar_profissional) caminho += "?profissional=" + *profissional;

    const ResultadoPainel resultado = consultar_painel(servidor, caminho);
    if (!resultado.valor) return aviso_do_painel(resultado.erro);
    std::string descricao;
    auto campos = ler_campos(*resultado.valor, descricao);
    if (!campos) return aviso_de_falha(descricao);
    return {.campos = std::move(*campos), .aviso = std::nullopt};
}

}  // namespace quintara
