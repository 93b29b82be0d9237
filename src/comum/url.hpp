#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quintara {

// Absolute URL as the WHATWG URL Standard's basic parser yields it (no base
// URL). Every field is already in its serialised form, so two addresses that
// browsers treat as the same compare equal field by field.
struct Url {
    std::string esquema;                 // lower-case, without ':'
    std::string usuario, senha;          // percent-encoded as the standard keeps them
    std::optional<std::string> host;     // serialised host; nullopt when the URL has none ("mailto:x")
    std::optional<std::uint16_t> porta;  // nullopt when absent or equal to the scheme's default
    std::string caminho;                 // serialised path
    std::optional<std::string> consulta, fragmento;
};

// nullopt is the standard's "failure": the text is not an absolute URL.
std::optional<Url> analisar_url(std::string_view entrada);

// "scheme://host[:port]" for http/https/ws/wss/ftp (and blob: URLs wrapping
// an http/https URL); "null" for every opaque origin.
std::string serializar_origem(const Url& url);

// The application/x-www-form-urlencoded byte serialiser of the URL Standard, over the UTF-8
// bytes: ASCII letters, digits and "*-._" stay, a space becomes "+", every other byte "%XX"
// (upper-case hexadecimal). A form-urlencoded parser gives the text back exactly.
std::string codificar_para_url(std::string_view texto);

// The application/x-www-form-urlencoded parser's decoding of one name or value: "+" is a space,
// "%XX" a byte, a "%" without two hexadecimal digits stays; bytes that are not UTF-8 become
// U+FFFD, so the text is always valid UTF-8.
std::string decodificar_formulario(std::string_view texto);

// True when `endereco` parses as an absolute http or https URL with a host: the only addresses
// handed to the system browser.
bool endereco_web(std::string_view endereco);

}  // namespace quintara
