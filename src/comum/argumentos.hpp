#pragma once
// A command's arguments, read by key with the bridge's own error texts.
//
// Every failure is one sentence: "invalid args `<key>` for command `<name>`: <reason>".

#include "comum/erro.hpp"
#include "comum/json.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quintara {

using Bytes = std::vector<std::uint8_t>;
// The arguments object, or the raw body of the one command that takes bytes.
using Corpo = std::variant<Json, Bytes>;
// Request headers, names in lower case.
using Cabecalhos = std::map<std::string, std::string, std::less<>>;

enum class TipoArgumento {
    texto,           // a string
    texto_opcional,  // a string, null or absent
    flag,            // true or false
    flag_opcional,   // true, false or absent (false)
    numero_pequeno,  // a whole number from 0 to 255
    valor_json,      // any value; null accepted
    pedido,          // an object {metodo, caminho: string; tipo, corpo: string or null}
};

struct ArgumentoDeclarado {
    std::string_view chave;
    TipoArgumento tipo;
};

class Argumentos {
public:
    // `janela`: the label of the window whose page sent the command, as the host decided it.
    Argumentos(std::string_view comando, const Corpo& corpo, const Cabecalhos& cabecalhos, std::string_view janela = {})
        : comando_(comando), corpo_(corpo), cabecalhos_(cabecalhos), janela_(janela) {}

    // Reads each declared argument in order; throws the first argument error.
    void validar(const std::vector<ArgumentoDeclarado>& declarados) const;

    std::string texto(std::string_view chave) const;
    std::optional<std::string> texto_opcional(std::string_view chave) const;
    bool flag(std::string_view chave) const;
    bool flag_opcional(std::string_view chave) const;
    std::uint8_t numero_pequeno(std::string_view chave) const;
    Json valor_json(std::string_view chave) const;
    Json pedido(std::string_view chave) const;

    // The raw body, or nullptr when the call carried a JSON object.
    const Bytes* bytes() const { return std::get_if<Bytes>(&corpo_); }
    std::optional<std::string> cabecalho(std::string_view nome) const;
    // The calling window's label: what a dialog the command shows belongs to.
    std::string_view janela() const { return janela_; }

private:
    // The value under `chave`; nullptr when absent. Throws when the call carried bytes or the
    // arguments are not an object.
    const Json* procurar(std::string_view chave) const;
    const Json& exigir(std::string_view chave) const;
    [[noreturn]] void falhar(std::string_view chave, const std::string& motivo) const;

    std::string_view comando_;
    const Corpo& corpo_;
    const Cabecalhos& cabecalhos_;
    std::string_view janela_;
};

}  // namespace quintara
