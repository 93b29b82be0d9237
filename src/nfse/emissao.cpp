#include "nfse/emissao.hpp"

#include "comum/erro.hpp"
#include "nfse/assinatura.hpp"
#include "nfse/dps.hpp"
#include "nfse/empacotamento.hpp"
#include "nfse/identificacao_dps.hpp"
#include "nfse/passos_nfse.hpp"
#include "nfse/respostas_nacionais.hpp"
#include "nfse/resultado_nfse.hpp"
#include "nfse/texto_xml.hpp"

#include <algorithm>

namespace quintara {

namespace {

ResultadoNfse emitida(std::string chave_acesso, std::optional<std::string> numero) {
    return {.ok = true, .chave_acesso = std::move(chave_acesso), .numero = std::move(numero), .erro = std::nullopt};
}

ResultadoNfse recusada(std::string erro) {
    return {.ok = false, .chave_acesso = std::nullopt, .numero = std::nullopt, .erro = std::move(erro)};
}

// The note's number as the national API gives it; null at every failure on the way, whatever
// the reply's status.
std::optional<std::string> numero_da_nota(ClienteNfse& cliente, std::uint8_t ambiente, const std::string& chave) {
    const ResultadoNacional nota = cliente.consultar_nfse(ambiente, chave);
    const auto* resposta = std::get_if<RespostaNacional>(&nota);
    return resposta ? numero_da_resposta(resposta->corpo) : std::nullopt;
}

// The note of a DPS the national API holds already. Any other answer (none, another status, no
// text key) is dropped without a word: the DPS is then sent, and the API refuses a duplicate.
std::optional<ResultadoNfse> nota_ja_emitida(ClienteNfse& cliente, std::uint8_t ambiente, const std::string& id_dps) {
    const ResultadoNacional consulta = cliente.consultar_dps(ambiente, id_dps);
    const auto* resposta = std::get_if<RespostaNacional>(&consulta);
    if (!resposta || resposta->status != 200) return std::nullopt;
    std::optional<std::string> chave = chave_acesso_da_resposta(resposta->corpo);
    if (!chave) return std::nullopt;
    std::optional<std::string> numero = numero_da_nota(cliente, ambiente, *chave);
    return emitida(std::move(*chave), std::move(numero));
}

ResultadoNfse enviar_dps(ClienteNfse& cliente, const DadosDps& dados, const CertificadoA1& certificado) {
    const std::string dps = montar_xml_dps(dados, data_hora_brasilia());
    std::string compactada;
    try {
        const std::string assinada =
            assinar_xml(dps, "infDPS", certificado.chave_privada.get(), certificado.certificados.front().get());
        compactada = compactar_xml_base64(assinada);
    } catch (const std::exception& falha) {
        return recusada(frase_da_falha(falha));
    }
    const ResultadoNacional envio = cliente.emitir_dps(dados.ambiente, compactada);
    if (const auto* sem_resposta = std::get_if<std::string>(&envio)) return recusada(*sem_resposta);
    const RespostaNacional& resposta = std::get<RespostaNacional>(envio);
    if (resposta.status >= 200 && resposta.status <= 299) {
        if (std::optional<std::string> chave = chave_acesso_da_resposta(resposta.corpo)) {
            return emitida(std::move(*chave), numero_da_resposta(resposta.corpo));
        }
    }
    return recusada(erro_resposta_nacional(resposta.corpo, resposta.status));
}

ResultadoNfse emitir_com_certificado(const DadosDps& dados, const CertificadoA1& certificado) {
    auto criado = cliente_do_certificado(certificado);
    if (auto* erro = std::get_if<std::string>(&criado)) return recusada(std::move(*erro));
    ClienteNfse& cliente = std::get<ClienteNfse>(criado);
    if (auto conhecida = nota_ja_emitida(cliente, dados.ambiente, montar_id_dps(dados))) return std::move(*conhecida);
    return enviar_dps(cliente, dados, certificado);
}

// What the platform is told: {chave_acesso, numero, ok} or {erro, ok}.
Json relato(const ResultadoNfse& resultado) {
    if (resultado.ok) {
        return {{"chave_acesso", *resultado.chave_acesso},
                {"numero", resultado.numero ? Json(*resultado.numero) : Json(nullptr)},
                {"ok", true}};
    }
    return {{"erro", *resultado.erro}, {"ok", false}};
}

}  // namespace

bool validar_id_uuid(std::string_view id) {
    return id.size() == 36 && std::ranges::all_of(id, [](char c) {
               return c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
           });
}

Resposta nfse_emitir(const Argumentos& argumentos) {
    const std::string cobranca = argumentos.texto("cobranca");
    if (!validar_id_uuid(cobranca)) throw Erro("Cobrança inválida.");

    const Json resposta = chamar_painel_ou_falhar("POST", "/api/v1/nfse/dps/" + cobranca);
    auto lido = ler_dados_dps(resposta);
    if (auto* motivo = std::get_if<std::string>(&lido)) throw Erro("Resposta do painel inesperada: " + *motivo);
    const DadosDps& dados = std::get<DadosDps>(lido);
    // The series, number and competence are placed in the DPS as received, only escaped: a
    // character the document may not take from the data (a control character among them, which
    // would leave it not XML at all) is refused before anything is sent. The series and number
    // also stand in the DPS's Id attribute and in the look-up's path.
    const bool como_recebidos = so_caracteres_de_dados_xml(dados.serie) && so_caracteres_de_dados_xml(dados.ndps) &&
                                so_caracteres_de_dados_xml(dados.competencia);
    if (!validar_id_uuid(dados.nfse_id) || !como_recebidos || !valor_seguro_no_id(dados.serie) ||
        !valor_seguro_no_id(dados.ndps)) {
        throw Erro("Resposta do painel inesperada.");
    }

    const CertificadoA1 certificado = certificado_da_empresa(dados.prestador.cnpj);
    const ResultadoNfse resultado = emitir_com_certificado(dados, certificado);
    chamar_painel_ou_falhar("PUT", "/api/v1/nfse/" + dados.nfse_id + "/resultado", relato(resultado));
    return serializar_resultado_nfse(resultado);
}

}  // namespace quintara
