/*
 * Helpers for RespostaHttp: reading its content type, giving reason phrases for the few statuses
 * the host uses, and building a plain-text UTF-8 answer.
 */
#include "host/http.hpp"

namespace quintara {

// Looks up only the lower-case key, so a header stored in another case is not found.
std::string RespostaHttp::tipo() const {
    const auto achado = cabecalhos.find("content-type");
    return achado == cabecalhos.end() ? std::string() : achado->second;
}

std::string_view motivo_do_status(int status) {
    switch (status) {
        case 200: return "OK";
        case 204: return "No Content";
        case 400: return "Bad Request";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 500: return "Internal Server Error";
        // Any other status, for example 302, gets "Unknown".
        default: return "Unknown";
    }
}

RespostaHttp resposta_de_texto(int status, std::string_view texto) {
    // The text's bytes become the body unchanged. For example, resposta_de_texto(404, "x") gives
    // status 404, reason "Not Found" and a one-byte body.
    RespostaHttp resposta{.status = status,
                          .motivo = std::string(motivo_do_status(status)),
                          .cabecalhos = {{"content-type", "text/plain; charset=utf-8"}},
                          .corpo = Bytes(texto.begin(), texto.end())};
    return resposta;
}

}  // namespace quintara
