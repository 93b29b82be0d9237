/*
 * Cancels an issued note. It checks the arguments, reads the note from the platform and builds a
 * cancellation event from it. It signs the event's infPedReg with the certificate stored for the
 * note's CNPJ, registers it with the national API through a client made from that certificate, and
 * finally marks the note cancelled on the platform. A reply with a status outside 200–299 is
 * returned as a ResultadoNfse with ok false, and the platform is not called. Missing replies and
 * every other failure throw Erro.
 */
#include "nfse/cancelamento.hpp"

#include "comum/erro.hpp"
#include "comum/utf8.hpp"
#include "nfse/assinatura.hpp"
#include "nfse/emissao.hpp"
#include "nfse/empacotamento.hpp"
#include "nfse/evento_cancelamento.hpp"
#include "nfse/identificacao_dps.hpp"
#include "nfse/passos_nfse.hpp"
#include "nfse/respostas_nacionais.hpp"
#include "nfse/resultado_nfse.hpp"

#include <algorithm>

namespace quintara {

namespace {

// Any other code rejects the request before any network call is made.
bool motivo_valido(std::uint8_t motivo) {
    return motivo == 1 || motivo == 2 || motivo == 9;
}

// The platform's note, read leniently: a missing or mistyped member takes its default.
EventoCancelamento evento_da_nota(const Json& nota, std::uint8_t motivo, std::string justificativa) {
    EventoCancelamento evento;
    evento.motivo = motivo;
    evento.justificativa = std::move(justificativa);
    // A note that is not an object leaves chave_acesso empty, which the key check in nfse_cancelar
    // then rejects.
    if (!nota.is_object()) return evento;
    if (const auto chave = nota.find("chave_acesso"); chave != nota.end() && chave->is_string()) {
        evento.chave_acesso = chave->get<std::string>();
    }
    if (const auto cnpj = nota.find("cnpj"); cnpj != nota.end() && cnpj->is_string()) {
        evento.cnpj = cnpj->get<std::string>();
    }
    // Only a non-negative integer counts, reduced to its low byte (257 is 1).
    if (const auto ambiente = nota.find("ambiente"); ambiente != nota.end() && ambiente->is_number_unsigned()) {
        evento.ambiente = static_cast<std::uint8_t>(ambiente->get<std::uint64_t>() & 0xff);
    }
    return evento;
}

bool chave_de_acesso_valida(std::string_view chave) {
    // Exactly 50 ASCII digits; an empty or absent key fails.
    return chave.size() == 50 && std::ranges::all_of(chave, [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

Resposta nfse_cancelar(const Argumentos& argumentos) {
    const std::string nota = argumentos.texto("nota");
    const std::uint8_t motivo = argumentos.numero_pequeno("motivo");
    std::string justificativa = argumentos.texto("justificativa");
    // The justification is trimmed only for counting; the event carries it exactly as the caller
    // wrote it.
    if (!validar_id_uuid(nota) || !motivo_valido(motivo) || contar_caracteres(aparar_espacos(justificativa)) < 15) {
        throw Erro("Dados do cancelamento inválidos.");
    }

    const Json lida = chamar_painel_ou_falhar("GET", "/api/v1/nfse/" + nota);
    const EventoCancelamento evento = evento_da_nota(lida, motivo, std::move(justificativa));
    if (!chave_de_acesso_valida(evento.chave_acesso)) throw Erro("Essa nota não tem chave de acesso.");

    // The certificate is looked up by the CNPJ the platform's note names, not by any argument.
    const CertificadoA1 certificado = certificado_da_empresa(evento.cnpj);
    auto criado = cliente_do_certificado(certificado);
    if (auto* erro = std::get_if<std::string>(&criado)) throw Erro(*erro);
    ClienteNfse& cliente = std::get<ClienteNfse>(criado);

    const std::string xml = montar_xml_cancelamento(evento, data_hora_brasilia());
    // The first certificate in the chain is embedded as the signer, and only infPedReg is signed.
    const std::string assinado =
        assinar_xml(xml, "infPedReg", certificado.chave_privada.get(), certificado.certificados.front().get());
    const ResultadoNacional registro =
        cliente.registrar_evento(evento.ambiente, evento.chave_acesso, compactar_xml_base64(assinado));
    if (const auto* sem_resposta = std::get_if<std::string>(&registro)) throw Erro(*sem_resposta);
    const RespostaNacional& resposta = std::get<RespostaNacional>(registro);
    // A refusal such as status 404 becomes ok false with the national API's message, and the
    // function returns without the PUT.
    if (resposta.status < 200 || resposta.status > 299) {
        ResultadoNfse recusado;
        recusado.erro = erro_resposta_nacional(resposta.corpo, resposta.status);
        return serializar_resultado_nfse(recusado);
    }
    // The event is registered; the note counts as cancelled only once the platform knows.
    chamar_painel_ou_falhar("PUT", "/api/v1/nfse/" + nota + "/cancelada");
    ResultadoNfse cancelado;
    cancelado.ok = true;
    cancelado.chave_acesso = evento.chave_acesso;
    return serializar_resultado_nfse(cancelado);
}

}  // namespace quintara
