#include "painel/repasse.hpp"

#include "comum/base64.hpp"
#include "comum/caixa.hpp"
#include "comum/cliente_http.hpp"
#include "comum/prazos.hpp"
#include "conta/painel.hpp"

#include <algorithm>
#include <array>
#include <new>
#include <span>
#include <vector>

namespace quintara {

namespace {

const char* const CAMINHO_RECUSADO = "Endereço não permitido.";
const char* const METODO_RECUSADO = "Método não permitido.";
const char* const CORPO_INVALIDO = "Corpo inválido.";
const char* const SEM_CONEXAO = "Sem conexão com o painel. Verifique a internet.";

std::optional<std::string> texto_ou_nulo(const Json& objeto, const char* chave) {
    const auto achado = objeto.find(chave);
    if (achado == objeto.end() || !achado->is_string()) return std::nullopt;
    return achado->get<std::string>();
}

bool hexadecimal(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int valor_hexadecimal(char c) {
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// One decoding of every escape, as a server (or each server of a chain) may make it; an escape
// that is not "%" and two hexadecimal digits stays as written.
std::string decodificado_uma_vez(std::string_view caminho) {
    std::string decodificado;
    decodificado.reserve(caminho.size());
    for (size_t i = 0; i < caminho.size(); ++i) {
        if (caminho[i] == '%' && i + 2 < caminho.size() && hexadecimal(caminho[i + 1]) && hexadecimal(caminho[i + 2])) {
            decodificado +=
                static_cast<char>(valor_hexadecimal(caminho[i + 1]) * 16 + valor_hexadecimal(caminho[i + 2]));
            i += 2;
            continue;
        }
        decodificado += caminho[i];
    }
    return decodificado;
}

// Each segment's ";" parameters dropped, as many servers do: "/api/v1/app;x/sair" reads
// "/api/v1/app/sair" and ".;" reads ".".
std::string sem_parametros(std::string_view caminho) {
    std::string lido;
    lido.reserve(caminho.size());
    bool em_parametro = false;
    for (const char c : caminho) {
        if (c == '/' || c == ';') em_parametro = c == ';';  // a parameter runs to the next "/"
        if (!em_parametro) lido += c;
    }
    return lido;
}

// A chain of servers may decode a path more than once, and nested escapes written without "%25"
// ("%%36%31pp", "%6%31pp") only show what they are at the second or a later decoding. No real
// path needs more than one; this many bounds the work a path like "%3%3%3...%31" could ask for.
constexpr int MAIS_DECODIFICACOES = 8;

// The readings a server may make of a path: as written, then after each decoding until it no
// longer changes, each also without its ";" parameters. None when it still changes after
// MAIS_DECODIFICACOES.
std::optional<std::vector<std::string>> leituras_do_servidor(std::string_view p) {
    std::vector<std::string> leituras;
    std::string lido(p);
    for (int decodificacoes = 0;; ++decodificacoes) {
        leituras.push_back(sem_parametros(lido));
        std::string seguinte = decodificado_uma_vez(lido);
        leituras.push_back(std::move(lido));
        if (seguinte == leituras.back()) return leituras;
        if (decodificacoes == MAIS_DECODIFICACOES) return std::nullopt;
        lido = std::move(seguinte);
    }
}

// The app's own area, in any letter case: a server whose router ignores case serves
// "/api/v1/APP/sair" as "/api/v1/app/sair".
bool na_area_do_aplicativo(std::string_view p) {
    constexpr std::string_view AREA = "/api/v1/app/";
    return p.size() >= AREA.size() && iguais_sem_caixa_ascii(p.substr(0, AREA.size()), AREA);
}

// The area and segment tests of a path (before its query): under "/api/v1/" but not the app's
// own area, or under "/api/auth/" (both case-sensitive); no "..", "//", backslash or lone "."
// segment, which the HTTP client or the server would fold away, turning "/api/v1/./app/x" into
// "/api/v1/app/x".
bool area_e_segmentos_permitidos(std::string_view p) {
    const bool area_permitida =
        (p.starts_with("/api/v1/") && !na_area_do_aplicativo(p)) || p.starts_with("/api/auth/");
    const bool segmento_ponto = p.find("/./") != std::string_view::npos || p.ends_with("/.");
    return area_permitida && !segmento_ponto && p.find("..") == std::string_view::npos &&
           p.find("//") == std::string_view::npos && p.find('\\') == std::string_view::npos;
}

// Space, C0 controls, DEL, or a C1 control (U+0080 to U+009F, "\xC2\x80" to "\xC2\x9F" in UTF-8).
bool tem_controle(std::string_view texto) {
    for (size_t i = 0; i < texto.size(); ++i) {
        const auto byte = static_cast<unsigned char>(texto[i]);
        if (byte <= 0x20 || byte == 0x7f) return true;
        if (byte == 0xc2 && i + 1 < texto.size()) {
            const auto seguinte = static_cast<unsigned char>(texto[i + 1]);
            if (seguinte >= 0x80 && seguinte <= 0x9f) return true;
        }
    }
    return false;
}

bool tem_byte_de_controle(std::string_view texto) {
    return std::any_of(texto.begin(), texto.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

// A reply header's value as the page may see it: only tab and visible ASCII, else none.
std::optional<std::string> cabecalho_visivel(const RespostaRemota& resposta, std::string_view nome) {
    auto valor = resposta.cabecalho(nome);
    if (!valor) return std::nullopt;
    for (const char c : *valor) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte != '\t' && (byte < 0x20 || byte > 0x7e)) return std::nullopt;
    }
    return valor;
}

std::span<const std::uint8_t> como_bytes(std::string_view texto) {
    return {reinterpret_cast<const std::uint8_t*>(texto.data()), texto.size()};
}

}  // namespace

Pedido ler_pedido(const Json& valor) {
    return Pedido{.metodo = valor.at("metodo").get<std::string>(),
                  .caminho = valor.at("caminho").get<std::string>(),
                  .tipo = texto_ou_nulo(valor, "tipo"),
                  .corpo = texto_ou_nulo(valor, "corpo")};
}

Json serializar_resposta_painel(RespostaPainel resposta) {
    Json objeto = Json::object();
    objeto["status"] = resposta.status;
    objeto["tipo"] = resposta.tipo ? Json(*resposta.tipo) : Json(nullptr);
    objeto["disposicao"] = resposta.disposicao ? Json(*resposta.disposicao) : Json(nullptr);
    objeto["corpo"] = std::move(resposta.corpo);  // a large download is not copied again
    return objeto;
}

bool caminho_permitido(std::string_view caminho) {
    if (tem_controle(caminho) || caminho.find('\\') != std::string_view::npos) return false;
    // The path must pass as written, and again in every reading a server may make of it: those
    // readings only ever refuse, so an escaped slash never makes a prefix, and
    // "/api/v1/x/%2e%2e/app/trocar", "/api/v1/ap%70/sair" or "/api/v1/app;%5Csair" cannot reach
    // the refused area. The text sent stays as written.
    // An escaped "%" is a second encoding, which a server that decodes twice reads as the first
    // ("/api/v1/%2561pp/sair"): refused in the path outright; the query goes as it is.
    const std::string_view p = caminho.substr(0, caminho.find_first_of("?#"));
    if (p.find("%25") != std::string_view::npos) return false;
    const auto leituras = leituras_do_servidor(p);
    return leituras && std::ranges::all_of(*leituras, area_e_segmentos_permitidos);
}

std::optional<std::string> metodo_permitido(std::string_view metodo) {
    std::string maiusculo(metodo);
    for (char& c : maiusculo) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    static constexpr std::array<std::string_view, 5> permitidos = {"GET", "POST", "PUT", "PATCH", "DELETE"};
    for (const std::string_view permitido : permitidos) {
        if (maiusculo == permitido) return maiusculo;
    }
    return std::nullopt;
}

std::variant<RespostaPainel, std::string> enviar_ao_painel(const std::string& servidor, const Pedido& pedido,
                                                           const std::optional<std::string>& token) {
    // Whatever the path, libcurl's own reading of the whole address must keep the platform's
    // scheme, host and port, so that the session never goes to another host. A join that does
    // not parse is not refused here: like any address that cannot be sent, it fails at the sending.
    const std::string url = servidor + pedido.caminho;
    const auto destino = destino_da_url(url);
    if (!caminho_permitido(pedido.caminho) || (destino && destino != destino_da_url(servidor))) {
        return std::string(CAMINHO_RECUSADO);
    }
    const auto metodo = metodo_permitido(pedido.metodo);
    if (!metodo) return std::string(METODO_RECUSADO);

    std::optional<ClienteHttp> cliente;
    try {
        OpcoesHttp opcoes{.tempo_total = prazos().repasse_painel, .agente_usuario = {}, .cabecalhos_padrao = {}};
        cliente.emplace(aplicar_agente_usuario(opcoes));
    } catch (const std::exception& falha) {
        return std::string(falha.what());
    }

    PedidoHttp http{.metodo = *metodo, .url = url, .cabecalhos = {}, .corpo = std::nullopt};
    http.cabecalhos.emplace_back("accept", "application/json");
    http.cabecalhos.emplace_back("origin", servidor);
    if (token) adicionar_autorizacao(http, *token);
    // Only the two body types the platform reads are announced; any other body goes unlabelled.
    if (pedido.tipo && (pedido.tipo->starts_with("application/json") ||
                        pedido.tipo->starts_with("application/x-www-form-urlencoded"))) {
        http.cabecalhos.emplace_back("content-type", *pedido.tipo);
    }

    if (pedido.corpo) {
        const auto bytes = decodificar_base64(*pedido.corpo);
        if (!bytes) return std::string(CORPO_INVALIDO);
        http.corpo.emplace(bytes->begin(), bytes->end());
    }

    // A type or token holding a control byte (tab included) could split the request's head or
    // smuggle something into it: refused as a request that cannot be sent, even when the type
    // itself would not have been passed on.
    if ((pedido.tipo && tem_byte_de_controle(*pedido.tipo)) || (token && tem_byte_de_controle(*token))) {
        return std::string(SEM_CONEXAO);
    }
    if (!destino) return std::string(SEM_CONEXAO);
    RespostaRemota remota;
    try {
        remota = cliente->enviar(http);
    } catch (const std::bad_alloc&) {
        throw;  // not a connection's failure: the command reports it as such
    } catch (const std::exception&) {
        return std::string(SEM_CONEXAO);
    }
    if (remota.falha_do_corpo) return *remota.falha_do_corpo;

    return RespostaPainel{.status = static_cast<std::uint16_t>(remota.status),
                          .tipo = cabecalho_visivel(remota, "content-type"),
                          .disposicao = cabecalho_visivel(remota, "content-disposition"),
                          .corpo = codificar_base64(como_bytes(remota.corpo))};
}

}  // namespace quintara
