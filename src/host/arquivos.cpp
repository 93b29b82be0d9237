/*
 * Serves the front-end files embedded in the executable. servir_arquivo looks for an entry whose
 * path equals the requested one exactly, labels the response with the Content-Type for its
 * extension, and decompresses the body only for GET. Every response gets the content-security
 * policy and "nosniff" through com_cabecalhos_de_pagina, including the 405 and 404 ones.
 */
#include "host/arquivos.hpp"

#include <brotli/decode.h>

#include <array>
#include <stdexcept>
#include <utility>

namespace quintara {

namespace {

// The size check comes first so that the substr offset is never past the end. An empty `fim`
// matches any text.
bool termina_com(std::string_view texto, std::string_view fim) {
    return texto.size() >= fim.size() && texto.substr(texto.size() - fim.size()) == fim;
}

// Takes the response by value and returns it, replacing any header of the same name it already
// had.
RespostaHttp com_cabecalhos_de_pagina(RespostaHttp resposta, std::string_view politica) {
    resposta.cabecalhos["content-security-policy"] = std::string(politica);
    resposta.cabecalhos["x-content-type-options"] = "nosniff";
    return resposta;
}

}  // namespace

std::string_view tipo_de_conteudo(std::string_view caminho) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> tipos{{
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".webp", "image/webp"},
        {".ico", "image/x-icon"},
        {".woff2", "font/woff2"},
        {".woff", "font/woff"},
        {".wasm", "application/wasm"},
        {".txt", "text/plain; charset=utf-8"},
    }};
    // The first suffix that matches wins, and the match is case-sensitive: "/a.js" gives
    // text/javascript, while "/A.PNG" falls through to octet-stream.
    for (const auto& [extensao, tipo] : tipos) {
        if (termina_com(caminho, extensao)) return tipo;
    }
    return "application/octet-stream";
}

Bytes descomprimir(const ArquivoEmbutido& arquivo) {
    // The buffer is exactly the recorded size, so a stream that decodes to more fails in the
    // decoder. The size comparison below catches one that decodes to less.
    Bytes saida(arquivo.tamanho);
    std::size_t tamanho = saida.size();
    const auto resultado = BrotliDecoderDecompress(arquivo.comprimido.size(),
                                                   reinterpret_cast<const std::uint8_t*>(arquivo.comprimido.data()),
                                                   &tamanho, saida.data());
    if (resultado != BROTLI_DECODER_RESULT_SUCCESS || tamanho != arquivo.tamanho) {
        throw std::runtime_error("embedded file " + std::string(arquivo.caminho) + " is damaged");
    }
    return saida;
}

RespostaHttp servir_arquivo(std::span<const ArquivoEmbutido> arquivos, std::string_view metodo,
                            std::string_view caminho, std::string_view politica) {
    // Only GET and HEAD are served. Any other method gets a 405.
    if (metodo != "GET" && metodo != "HEAD") {
        return com_cabecalhos_de_pagina(resposta_de_texto(405, "Only GET is served here."), politica);
    }
    // A linear scan with an exact, unnormalised comparison. "/index.html" does not match "/" or
    // "/index.html/".
    for (const ArquivoEmbutido& arquivo : arquivos) {
        if (arquivo.caminho != caminho) continue;
        RespostaHttp resposta{.status = 200,
                              .motivo = std::string(motivo_do_status(200)),
                              .cabecalhos = {{"content-type", std::string(tipo_de_conteudo(caminho))}},
                              .corpo = {}};
        // HEAD gets the same status and headers with an empty body, and skips decompression.
        if (metodo == "GET") resposta.corpo = descomprimir(arquivo);
        return com_cabecalhos_de_pagina(std::move(resposta), politica);
    }
    return com_cabecalhos_de_pagina(resposta_de_texto(404, "Not found."), politica);
}

}  // namespace quintara
