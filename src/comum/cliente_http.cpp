#include "comum/cliente_http.hpp"

#include "comum/caixa.hpp"

#include <curl/curl.h>
#include <openssl/crypto.h>
#include <openssl/x509.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <new>

namespace quintara {

namespace {

// The system's trust store as its hashed folder (one file per certificate, named by the subject's
// hash), when it has one. OpenSSL 3 parses the whole bundle file on every new connection, about
// 30 ms of CPU for the ~140 roots, where the folder is read only for the certificates a handshake
// asks for. The same roots either way: the system's tools keep both.
const char* pasta_de_certificados_do_sistema() {
    static const char* const pasta = [] {
        const char* padrao = X509_get_default_cert_dir();
        std::error_code erro;
        return padrao && std::filesystem::is_directory(padrao, erro) ? padrao : nullptr;
    }();
    return pasta;
}

CURL* como_curl(void* p) {
    return static_cast<CURL*>(p);
}

struct ListaCurl {
    curl_slist* lista = nullptr;
    ~ListaCurl() { curl_slist_free_all(lista); }
    void juntar(const std::string& linha) {
        curl_slist* nova = curl_slist_append(lista, linha.c_str());
        if (!nova) throw FalhaDeEnvio("Sem memória para montar o pedido.");
        lista = nova;
    }
};

// What one transfer collects: the head of the final response (an interim 1xx head is dropped
// when the next status line arrives) and the body. A proxy's answer to CONNECT never reaches
// the callbacks (CURLOPT_SUPPRESS_CONNECT_HEADERS), so its "200 Connection established" is not
// taken for the server's reply.
struct Coleta {
    RespostaRemota resposta;
    bool cabeca_completa = false;
    const std::function<bool(long)>* dispensar_corpo = nullptr;
    bool corpo_dispensado = false;
    bool sem_memoria = false;  // a callback could not keep what arrived: the transfer was ended
};

size_t guardar_cabecalho(Coleta& coleta, const char* dados, size_t total) {
    std::string_view linha(dados, total);
    while (!linha.empty() && (linha.back() == '\n' || linha.back() == '\r')) linha.remove_suffix(1);
    if (linha.starts_with("HTTP/")) {
        coleta.resposta.cabecalhos.clear();
        coleta.cabeca_completa = false;
        const size_t espaco = linha.find(' ');
        coleta.resposta.status = 0;
        if (espaco != std::string_view::npos) {
            for (size_t i = espaco + 1; i < linha.size() && linha[i] >= '0' && linha[i] <= '9'; ++i) {
                coleta.resposta.status = coleta.resposta.status * 10 + (linha[i] - '0');
            }
        }
    } else if (linha.empty()) {
        // The end of a head; an interim (1xx) head is followed by another one.
        coleta.cabeca_completa = coleta.resposta.status >= 200;
        if (coleta.cabeca_completa && *coleta.dispensar_corpo && (*coleta.dispensar_corpo)(coleta.resposta.status)) {
            coleta.corpo_dispensado = true;
            return 0;  // libcurl ends the transfer here
        }
    } else if (const size_t dois_pontos = linha.find(':'); dois_pontos != std::string_view::npos) {
        std::string_view valor = linha.substr(dois_pontos + 1);
        while (!valor.empty() && (valor.front() == ' ' || valor.front() == '\t')) valor.remove_prefix(1);
        while (!valor.empty() && (valor.back() == ' ' || valor.back() == '\t')) valor.remove_suffix(1);
        coleta.resposta.cabecalhos.emplace_back(std::string(linha.substr(0, dois_pontos)), std::string(valor));
    }
    return total;
}

// No exception may cross libcurl's C frames: running out of memory ends the transfer instead,
// and `enviar` reports it once libcurl has returned.
size_t ao_cabecalho(char* dados, size_t tamanho, size_t quantos, void* usuario) {
    auto& coleta = *static_cast<Coleta*>(usuario);
    try {
        return guardar_cabecalho(coleta, dados, tamanho * quantos);
    } catch (const std::bad_alloc&) {
        coleta.sem_memoria = true;
        return 0;
    }
}

size_t ao_corpo(char* dados, size_t tamanho, size_t quantos, void* usuario) {
    auto& coleta = *static_cast<Coleta*>(usuario);
    try {
        coleta.resposta.corpo.append(dados, tamanho * quantos);
    } catch (const std::bad_alloc&) {
        coleta.sem_memoria = true;
        return 0;
    }
    return tamanho * quantos;
}

bool url_valida(std::string_view url) {
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) return false;
    }
    return true;
}

bool metodo_valido(std::string_view metodo) {
    if (metodo.empty()) return false;
    for (const char c : metodo) {
        const bool letra = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.';
        if (!letra) return false;
    }
    return true;
}

std::string descrever(CURLcode codigo, const char* detalhe) {
    return detalhe[0] ? std::string(detalhe) : std::string(curl_easy_strerror(codigo));
}

CURLcode ao_contexto_tls(CURL*, void* contexto, void* usuario) {
    try {
        (*static_cast<const PreparoTls*>(usuario))(contexto);
        return CURLE_OK;
    } catch (...) {
        return CURLE_SSL_CERTPROBLEM;
    }
}

// One part of a parsed URL, or "" when the URL has none.
std::string parte_da_url(CURLU* url, CURLUPart parte, unsigned int opcoes) {
    char* valor = nullptr;
    if (curl_url_get(url, parte, &valor, opcoes) != CURLUE_OK || !valor) return {};
    std::string texto(valor);
    curl_free(valor);
    return texto;
}

using UrlDoCurl = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

// `url` parsed with the options libcurl itself parses CURLOPT_URL with, so that its parts are
// where the request goes; null when `enviar` would refuse it unsent.
UrlDoCurl ler_como_o_curl(const std::string& url) {
    UrlDoCurl lida(nullptr, curl_url_cleanup);
    if (!url_valida(url)) return lida;
    lida.reset(curl_url());
    if (lida && curl_url_set(lida.get(), CURLUPART_URL, url.c_str(), CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME) !=
                    CURLUE_OK) {
        lida.reset();
    }
    return lida;
}

}  // namespace

std::optional<DestinoHttp> destino_da_url(const std::string& url) {
    const UrlDoCurl lida = ler_como_o_curl(url);
    if (!lida) return std::nullopt;
    return DestinoHttp{.esquema = parte_da_url(lida.get(), CURLUPART_SCHEME, 0),
                       .host = parte_da_url(lida.get(), CURLUPART_HOST, 0),
                       .porta = parte_da_url(lida.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT)};
}

std::optional<std::string> linha_de_pedido(const std::string& metodo, const std::string& url) {
    const UrlDoCurl lida = ler_como_o_curl(url);
    if (!lida || !metodo_valido(metodo)) return std::nullopt;
    // libcurl sends the path percent-encoded where it is not ASCII, and the query as written;
    // a fragment never leaves.
    std::string linha = metodo + " " + parte_da_url(lida.get(), CURLUPART_PATH, CURLU_URLENCODE);
    char* consulta = nullptr;
    if (curl_url_get(lida.get(), CURLUPART_QUERY, &consulta, 0) == CURLUE_OK && consulta) {
        linha += "?";
        linha += consulta;
        curl_free(consulta);
    }
    return linha + " HTTP/1.1\r\n";
}

std::optional<std::string> RespostaRemota::cabecalho(std::string_view nome) const {
    for (const auto& [chave, valor] : cabecalhos) {
        if (iguais_sem_caixa_ascii(chave, nome)) return valor;
    }
    return std::nullopt;
}

bool valor_de_cabecalho_valido(std::string_view valor) {
    for (const char c : valor) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && byte != '\t') || byte == 0x7f) return false;
    }
    return true;
}

void iniciar_http() {
    static std::once_flag uma_vez;
    std::call_once(uma_vez, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw std::runtime_error("libcurl failed to start");
    });
}

ClienteHttp::ClienteHttp(OpcoesHttp opcoes) : opcoes_(std::move(opcoes)), curl_(curl_easy_init()) {
    if (!curl_) throw FalhaDeEnvio("Não consegui preparar a conexão.");
}

ClienteHttp::~ClienteHttp() {
    curl_easy_cleanup(como_curl(curl_));
    OPENSSL_cleanse(chave_der_.data(), chave_der_.size());
}

void ClienteHttp::preparar_tls(PreparoTls preparo) {
    preparo_tls_ = std::move(preparo);
}

void ClienteHttp::identificar_cliente(std::string certificados_pem, std::vector<unsigned char> chave_der) {
    OPENSSL_cleanse(chave_der_.data(), chave_der_.size());
    certificados_pem_ = std::move(certificados_pem);
    chave_der_ = std::move(chave_der);
}

RespostaRemota ClienteHttp::enviar(const PedidoHttp& pedido) {
    if (!url_valida(pedido.url)) throw FalhaDeEnvio("Endereço inválido.");
    if (!metodo_valido(pedido.metodo)) throw FalhaDeEnvio("Método inválido.");
    if (!valor_de_cabecalho_valido(opcoes_.agente_usuario)) throw FalhaDeEnvio("Cabeçalho inválido.");

    ListaCurl cabecalhos;
    bool tem_tipo = false;
    auto juntar = [&](const std::string& nome, const std::string& valor) {
        if (nome.empty() || !valor_de_cabecalho_valido(nome) || nome.find(':') != std::string::npos ||
            nome.find(' ') != std::string::npos || !valor_de_cabecalho_valido(valor)) {
            throw FalhaDeEnvio("Cabeçalho inválido.");
        }
        if (iguais_sem_caixa_ascii(nome, "content-type")) tem_tipo = true;
        // "Name;" is libcurl's way of sending a header with an empty value.
        cabecalhos.juntar(valor.empty() ? nome + ";" : nome + ": " + valor);
    };
    for (const auto& [nome, valor] : opcoes_.cabecalhos_padrao) juntar(nome, valor);
    for (const auto& [nome, valor] : pedido.cabecalhos) juntar(nome, valor);
    // A POST, PUT or PATCH without a body still announces its empty body: some servers refuse one
    // without a length.
    const bool metodo_de_envio = pedido.metodo == "POST" || pedido.metodo == "PUT" || pedido.metodo == "PATCH";
    static const std::string vazio;
    const std::string* corpo = pedido.corpo ? &*pedido.corpo : metodo_de_envio ? &vazio : nullptr;
    // libcurl would add a form content type to a body and wait for "100 Continue" on a large one.
    if (corpo && !tem_tipo) cabecalhos.juntar("Content-Type:");
    cabecalhos.juntar("Expect:");

    CURL* curl = como_curl(curl_);
    curl_easy_reset(curl);
    Coleta coleta{.resposta = {},
                  .cabeca_completa = false,
                  .dispensar_corpo = &pedido.dispensar_corpo,
                  .corpo_dispensado = false};
    char detalhe[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, pedido.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (const char* pasta = pasta_de_certificados_do_sistema()) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, nullptr);
        curl_easy_setopt(curl, CURLOPT_CAPATH, pasta);
    }
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(opcoes_.tempo_total.count()));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detalhe);
    curl_easy_setopt(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, ao_cabecalho);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &coleta);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, ao_corpo);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &coleta);
    if (!opcoes_.agente_usuario.empty()) curl_easy_setopt(curl, CURLOPT_USERAGENT, opcoes_.agente_usuario.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, cabecalhos.lista);
    if (preparo_tls_) {
        // Only the OpenSSL build of libcurl hands out its context; any other build is refused
        // rather than connecting without what the caller asked for.
        if (curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, ao_contexto_tls) != CURLE_OK) {
            throw FalhaDeEnvio("Esta biblioteca de conexão não aceita certificado de cliente.");
        }
        curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &preparo_tls_);
    }
    if (!chave_der_.empty()) {
        // Options of the server's connection only: a proxy's TLS connection has options of its
        // own (CURLOPT_PROXY_SSLCERT_BLOB...), left unset. libcurl reads the blobs where they
        // are, for as long as this client lives.
        curl_blob certificados{.data = certificados_pem_.data(), .len = certificados_pem_.size(),
                               .flags = CURL_BLOB_NOCOPY};
        curl_blob chave{.data = chave_der_.data(), .len = chave_der_.size(), .flags = CURL_BLOB_NOCOPY};
        if (curl_easy_setopt(curl, CURLOPT_SSLCERTTYPE, "PEM") != CURLE_OK ||
            curl_easy_setopt(curl, CURLOPT_SSLCERT_BLOB, &certificados) != CURLE_OK ||
            curl_easy_setopt(curl, CURLOPT_SSLKEYTYPE, "DER") != CURLE_OK ||
            curl_easy_setopt(curl, CURLOPT_SSLKEY_BLOB, &chave) != CURLE_OK) {
            throw FalhaDeEnvio("Esta biblioteca de conexão não aceita certificado de cliente.");
        }
    }
    if (corpo) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(corpo->size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, corpo->data());
    }
    if (pedido.metodo == "HEAD") {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else if (pedido.metodo != (corpo ? "POST" : "GET")) {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, pedido.metodo.c_str());
    }

    const CURLcode resultado = curl_easy_perform(curl);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    if (coleta.sem_memoria || resultado == CURLE_OUT_OF_MEMORY) {
        if (coleta.cabeca_completa) throw CorpoSemMemoria(coleta.resposta.status);
        throw std::bad_alloc();
    }
    if (resultado == CURLE_OK || coleta.corpo_dispensado) return std::move(coleta.resposta);
    if (!coleta.cabeca_completa) {
        if (resultado == CURLE_OPERATION_TIMEDOUT) throw TempoEsgotado(descrever(resultado, detalhe));
        throw FalhaDeEnvio(descrever(resultado, detalhe));
    }
    coleta.resposta.falha_do_corpo = descrever(resultado, detalhe);
    return std::move(coleta.resposta);
}

}  // namespace quintara
