/*
 * Reads the national API's JSON replies and turns failures into sentences for the user. The access
 * key is read straight from a reply body. The number is read by unpacking the embedded XML and
 * scanning it for the nNFSe element. Refusals join the error items' texts and cut the result by
 * Unicode characters. A failure with no reply counts as a time-out after its chain of nested
 * exceptions is walked.
 */
#include "nfse/respostas_nacionais.hpp"

#include "comum/cliente_http.hpp"
#include "comum/erro.hpp"
#include "comum/utf8.hpp"
#include "nfse/empacotamento.hpp"

#include <array>
#include <system_error>

namespace quintara {

namespace {

// The cut used by erro_resposta_nacional; cortar_caracteres counts it in characters, so the
// message may take more than 480 bytes.
constexpr std::size_t LIMITE_DO_ERRO = 480;
const char* const DEMOROU =
    "O sistema nacional demorou para responder. Tente de novo em alguns minutos (a nota não sai duplicada).";

// The member under the first of two spellings that is present; a present member that is not a
// string still decides, and counts as empty.
std::string texto_do_item(const Json& item, const char* minusculo, const char* maiusculo) {
    auto membro = item.find(minusculo);
    if (membro == item.end()) membro = item.find(maiusculo);
    if (membro == item.end() || !membro->is_string()) return {};
    return membro->get<std::string>();
}

// The first `limite` Unicode scalar values of well-formed UTF-8 text.
std::string cortar_caracteres(const std::string& texto, std::size_t limite) {
    // Only lead bytes are counted, since continuation bytes (10xxxxxx) never start a character.
    // With limite 2 and "aéb", 'a' and the lead of 'é' are counted; at 'b' the count is already 2,
    // so the first three bytes are kept. A text with no more characters than the limit comes back
    // whole.
    std::size_t contados = 0;
    for (std::size_t i = 0; i < texto.size(); ++i) {
        const auto byte = static_cast<unsigned char>(texto[i]);
        if ((byte & 0xc0) != 0x80) {  // the first byte of a character
            if (contados == limite) return texto.substr(0, i);
            ++contados;
        }
    }
    return texto;
}

bool e_tempo_esgotado(const std::exception& falha) {
    if (dynamic_cast<const TempoEsgotado*>(&falha)) return true;
    if (const auto* sistema = dynamic_cast<const std::system_error*>(&falha)) {
        if (sistema->code() == std::errc::timed_out) return true;
    }
    // rethrow_if_nested throws only when the failure also derives from std::nested_exception, and
    // the cause it throws is tested the same way, so a chain of any depth is walked. A cause not
    // derived from std::exception ends the walk as not a time-out.
    try {
        std::rethrow_if_nested(falha);
    } catch (const std::exception& causa) {
        return e_tempo_esgotado(causa);
    } catch (...) {
    }
    return false;
}

}  // namespace

std::optional<std::string> extrair_numero_nfse(std::string_view xml) {
    constexpr std::string_view ABRE = "<nNFSe>";
    constexpr std::string_view FECHA = "</nNFSe>";
    const std::size_t inicio = xml.find(ABRE);
    if (inicio == std::string_view::npos) return std::nullopt;
    // The closing tag is searched for only after the opening one, so a closing tag that comes
    // earlier is not paired with it. For "<nNFSe>123</nNFSe>", inicio is 0, the search starts at
    // 7, fim is 10, and the number takes 10 - 0 - 7 = 3 characters.
    const std::size_t fim = xml.find(FECHA, inicio + ABRE.size());
    if (fim == std::string_view::npos) return std::nullopt;
    const std::string_view numero = xml.substr(inicio + ABRE.size(), fim - inicio - ABRE.size());
    for (const char c : numero) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    return std::string(numero);
}

std::optional<std::string> chave_acesso_da_resposta(const Json& corpo) {
    if (!corpo.is_object()) return std::nullopt;
    const auto membro = corpo.find("chaveAcesso");
    if (membro == corpo.end() || !membro->is_string()) return std::nullopt;
    return membro->get<std::string>();
}

std::optional<std::string> numero_da_resposta(const Json& corpo) {
    if (!corpo.is_object()) return std::nullopt;
    const auto membro = corpo.find("nfseXmlGZipB64");
    if (membro == corpo.end() || !membro->is_string()) return std::nullopt;
    const auto xml = descompactar_xml_base64(membro->get_ref<const std::string&>());
    if (!xml) return std::nullopt;
    return extrair_numero_nfse(*xml);
}

std::optional<std::string> mensagem_erro_item(const Json& item) {
    if (!item.is_object()) return std::nullopt;
    std::string texto = texto_do_item(item, "codigo", "Codigo");
    const std::string descricao = texto_do_item(item, "descricao", "Descricao");
    const std::string complemento = texto_do_item(item, "complemento", "Complemento");
    if (!descricao.empty()) texto += " " + descricao;
    if (!complemento.empty()) texto += " (" + complemento + ")";
    // Trimming removes the leading space left when the code is empty but the description is not:
    // "" plus " x" becomes "x".
    texto = aparar_espacos(texto);
    if (texto.empty()) return std::nullopt;
    return texto;
}

std::string erro_resposta_nacional(const Json& resposta, std::uint16_t status) {
    std::string juntos;
    if (resposta.is_object()) {
        static constexpr std::array<const char*, 4> NOMES = {"erros", "Erros", "erro", "Erro"};
        for (const char* nome : NOMES) {
            const auto membro = resposta.find(nome);
            if (membro == resposta.end()) continue;
            const auto juntar = [&juntos](const Json& item) {
                const auto texto = mensagem_erro_item(item);
                if (!texto) return;
                if (!juntos.empty()) juntos += "; ";
                juntos += *texto;
            };
            if (membro->is_array()) {
                for (const Json& item : *membro) juntar(item);
            } else {
                juntar(*membro);
            }
            // Only the first present member is read. If it yields no text, the status sentence
            // follows; a later spelling is not tried.
            break;
        }
    }
    if (juntos.empty()) return "O sistema nacional respondeu " + std::to_string(status) + ".";
    return cortar_caracteres(juntos, LIMITE_DO_ERRO);
}

std::string erro_conexao_nacional(const std::exception& falha) {
    if (e_tempo_esgotado(falha)) return DEMOROU;
    // frase_da_falha: memory that ran out before any reply is told in words, not as the
    // library's "std::bad_alloc".
    return "Sem conexão com o sistema nacional da NFS-e: " + frase_da_falha(falha);
}

}  // namespace quintara
