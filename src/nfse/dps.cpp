/*
 * Builds the DPS XML by plain string concatenation from DadosDps, with helpers that format money,
 * prepare the description and keep codes only when their digit count is exact. montar_xml_dps
 * appends each element in a fixed order through acrescentar_elemento, writes most tax groups as
 * constant text, and lets the environment and op_simples decide a few elements and their position.
 * The Id attribute comes from montar_id_dps, the same function used to build the identifier for
 * the look-up before sending.
 */
#include "nfse/dps.hpp"

#include "comum/utf8.hpp"
#include "nfse/identificacao_dps.hpp"
#include "nfse/layout_nacional.hpp"
#include "nfse/texto_xml.hpp"

#include <charconv>
#include <optional>

namespace quintara {

namespace {

constexpr std::size_t LIMITE_DESCRICAO = 2000;

// Two decimals after a full stop, rounded, no grouping, whatever the locale.
std::string formatar_valor(double valor) {
    char texto[400];  // the widest double in fixed notation has 309 integer digits
    // to_chars rounds to two places and always writes a full stop, so 1500 becomes "1500.00" and
    // 0.5 becomes "0.50".
    const auto fim = std::to_chars(texto, texto + sizeof texto, valor, std::chars_format::fixed, 2).ptr;
    return std::string(texto, fim);
}

// The description keeps its line breaks and inner spaces; only its ends are trimmed.
std::string texto_da_descricao(std::string_view descricao) {
    std::string linhas(descricao);
    // Only the carriage return of each pair is erased, so "a\r\n\r\nb" becomes "a\n\nb"; the
    // search resumes one past the kept line feed.
    for (std::size_t i = linhas.find("\r\n"); i != std::string::npos; i = linhas.find("\r\n", i + 1)) {
        linhas.erase(i, 1);
    }
    const std::string normalizado = normalizar_texto_xml(linhas);
    // The text is cut to 2000 characters before escaping, so the escaped result can be longer than
    // that when it contains characters such as "&"; trimming comes last.
    return aparar_espacos(escapar_xml(primeiros_caracteres(normalizado, LIMITE_DESCRICAO)));
}

// A code survives only when so_digitos leaves exactly `quantos` characters; otherwise, as when it
// is absent, its element is left out.
std::optional<std::string> digitos_exatos(const std::optional<std::string>& codigo, std::size_t quantos) {
    if (!codigo) return std::nullopt;
    std::string digitos = so_digitos(*codigo);
    if (digitos.size() != quantos) return std::nullopt;
    return digitos;
}

std::string sem_zeros_a_esquerda(const std::string& ndps) {
    // "000123" becomes "123", and an all-zero number such as "000" becomes an empty string.
    const std::size_t inicio = ndps.find_first_not_of('0');
    return inicio == std::string::npos ? std::string() : ndps.substr(inicio);
}

}  // namespace

std::string montar_xml_dps(const DadosDps& dados, std::string_view data_hora) {
    const Prestador& prestador = dados.prestador;
    const Servico& servico = dados.servico;
    // Only ambiente 2 counts as restricted here; it adds finNFSe and moves cNBS ahead of the
    // description.
    const bool restrita = dados.ambiente == 2;
    const std::string municipio = so_digitos(prestador.municipio_ibge);
    const std::optional<std::string> nbs = digitos_exatos(servico.cod_nbs, 9);
    const std::optional<std::string> trib_mun = digitos_exatos(servico.cod_trib_municipal, 3);
    std::optional<std::string> im;
    if (prestador.inscricao_municipal) {
        im = limpar_texto_xml(*prestador.inscricao_municipal, 15);
        // An inscription that cleans down to nothing is dropped, so no empty IM element is
        // written.
        if (im->empty()) im.reset();
    }

    std::string xml;
    xml += "<DPS xmlns=\"";
    xml += NAMESPACE_NFSE;
    xml += "\" versao=\"";
    xml += VERSAO_LEIAUTE;
    xml += "\"><infDPS Id=\"";
    xml += montar_id_dps(dados);
    xml += "\">";
    // std::to_string promotes uint8_t to int, so 2 is written as "2" rather than as a raw
    // character.
    acrescentar_elemento(xml, "tpAmb", std::to_string(dados.ambiente));
    acrescentar_elemento(xml, "dhEmi", data_hora);
    acrescentar_elemento(xml, "verAplic", limpar_texto_xml(VERSAO_APLICATIVO, 20));
    acrescentar_elemento(xml, "serie", escapar_xml(dados.serie));
    acrescentar_elemento(xml, "nDPS", escapar_xml(sem_zeros_a_esquerda(dados.ndps)));
    acrescentar_elemento(xml, "dCompet", escapar_xml(dados.competencia));
    acrescentar_elemento(xml, "tpEmit", "1");
    if (restrita) acrescentar_elemento(xml, "finNFSe", "0");
    acrescentar_elemento(xml, "cLocEmi", municipio);

    xml += "<prest>";
    acrescentar_elemento(xml, "CNPJ", so_digitos(prestador.cnpj));
    if (im) acrescentar_elemento(xml, "IM", *im);
    xml += "<regTrib>";
    acrescentar_elemento(xml, "opSimpNac", std::to_string(prestador.op_simples));
    // regApTribSN appears only for op_simples 3; any other value writes opSimpNac alone before
    // regEspTrib.
    if (prestador.op_simples == 3) acrescentar_elemento(xml, "regApTribSN", "1");
    acrescentar_elemento(xml, "regEspTrib", "0");
    xml += "</regTrib></prest>";

    xml += "<toma>";
    acrescentar_elemento(xml, "CPF", so_digitos(dados.tomador.cpf));
    acrescentar_elemento(xml, "xNome", limpar_texto_xml(dados.tomador.nome, 300));
    xml += "</toma>";

    xml += "<serv><locPrest>";
    acrescentar_elemento(xml, "cLocPrestacao", municipio);
    xml += "</locPrest><cServ>";
    acrescentar_elemento(xml, "cTribNac", so_digitos(servico.cod_trib_nacional));
    if (trib_mun) acrescentar_elemento(xml, "cTribMun", *trib_mun);
    const std::string descricao = texto_da_descricao(servico.descricao);
    // cNBS goes either before or after xDescServ depending on the environment, which is why the
    // description is prepared first.
    if (nbs && restrita) acrescentar_elemento(xml, "cNBS", *nbs);
    acrescentar_elemento(xml, "xDescServ", descricao);
    if (nbs && !restrita) acrescentar_elemento(xml, "cNBS", *nbs);
    xml += "</cServ></serv>";

    xml += "<valores><vServPrest>";
    acrescentar_elemento(xml, "vServ", formatar_valor(dados.valores.valor));
    xml += "</vServPrest><trib>";
    xml += "<tribMun><tribISSQN>1</tribISSQN><tpRetISSQN>1</tpRetISSQN></tribMun>";
    xml +=
        "<tribFed><piscofins><CST>00</CST><vPis>0</vPis><vCofins>0</vCofins>"
        "<tpRetPisCofins>0</tpRetPisCofins></piscofins></tribFed>";
    // pTotTribSN needs both op_simples 3 and a rate; op_simples 3 without a rate falls back to the
    // zero federal, state and municipal totals.
    if (prestador.op_simples == 3 && dados.valores.aliquota_simples) {
        xml += "<totTrib>";
        // The rate uses the same two-decimal format as the amount, so 6 is written as "6.00".
        acrescentar_elemento(xml, "pTotTribSN", formatar_valor(*dados.valores.aliquota_simples));
        xml += "</totTrib>";
    } else {
        xml +=
            "<totTrib><vTotTrib><vTotTribFed>0</vTotTribFed><vTotTribEst>0</vTotTribEst>"
            "<vTotTribMun>0</vTotTribMun></vTotTrib></totTrib>";
    }
    xml += "</trib></valores></infDPS></DPS>";
    return xml;
}

}  // namespace quintara
