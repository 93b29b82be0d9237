/*
 * Builds the DPS identifier from the issuer's municipality and CNPJ and the DPS series and number,
 * screens the values allowed into it, and formats the issue moment on Brasília's offset. Both
 * padding helpers put zeros on the left and never cut a longer value.
 */
#include "nfse/identificacao_dps.hpp"

#include "comum/utf8.hpp"
#include "nfse/texto_xml.hpp"

#include <charconv>

namespace quintara {

namespace {

// Width is counted in characters, not bytes: series "1" at width 5 becomes "00001", and a
// 6-character series is appended whole.
void acrescentar_alinhado(std::string& id, std::string_view valor, std::size_t largura) {
    const std::size_t caracteres = contar_caracteres(valor);
    if (caracteres < largura) id.append(largura - caracteres, '0');
    id.append(valor);
}

// Twenty-four bytes hold any long long; month 7 with 2 digits gives "07".
void acrescentar_numero(std::string& texto, long long valor, std::size_t digitos) {
    char numero[24];
    const auto fim = std::to_chars(numero, numero + sizeof numero, valor).ptr;
    const auto escritos = static_cast<std::size_t>(fim - numero);
    if (escritos < digitos) texto.append(digitos - escritos, '0');
    texto.append(numero, fim);
}

}  // namespace

std::string montar_id_dps(const DadosDps& dados) {
    std::string id = "DPS";
    acrescentar_alinhado(id, so_digitos(dados.prestador.municipio_ibge), 7);
    // With every part at its width, the identifier is 3 + 7 + 1 + 14 + 5 + 15 = 45 characters.
    id += '2';
    acrescentar_alinhado(id, so_digitos(dados.prestador.cnpj), 14);
    acrescentar_alinhado(id, dados.serie, 5);
    acrescentar_alinhado(id, dados.ndps, 15);
    return id;
}

bool valor_seguro_no_id(std::string_view valor) {
    for (std::size_t i = 0; i < valor.size(); ++i) {
        const auto c = static_cast<unsigned char>(valor[i]);
        // Quotes and "&", "<", ">" would break the attribute; "/", "\", "?", "#", "%" and space
        // would change the request path.
        if (c < 0x20 || c == 0x7F ||
            std::string_view("\"'&<>/\\?#% ").find(static_cast<char>(c)) != std::string_view::npos) {
            return false;
        }
        // U+0080..U+009F, the second block of control characters.
        if (c == 0xC2 && i + 1 < valor.size() && static_cast<unsigned char>(valor[i + 1]) <= 0x9F) return false;
    }
    return true;
}

std::string data_hora_brasilia(std::chrono::system_clock::time_point agora) {
    using namespace std::chrono;
    // Floors to whole seconds, steps back 60 seconds, then subtracts 3 hours so the UTC calendar
    // fields read as Brasília's clock: 12:00:30 UTC gives "T08:59:30-03:00".
    const sys_seconds momento = floor<seconds>(agora) - seconds(60) - hours(3);
    // Flooring to days after the shift moves early UTC hours to the previous date: 01:30 UTC
    // becomes 22:29 of the day before.
    const sys_days dia = floor<days>(momento);
    const year_month_day data(dia);
    // The time of day is taken from the seconds since that midnight, always under 24 hours.
    const hh_mm_ss hora(momento - dia);
    std::string texto;
    acrescentar_numero(texto, static_cast<int>(data.year()), 4);
    texto += '-';
    acrescentar_numero(texto, static_cast<unsigned>(data.month()), 2);
    texto += '-';
    acrescentar_numero(texto, static_cast<unsigned>(data.day()), 2);
    texto += 'T';
    acrescentar_numero(texto, hora.hours().count(), 2);
    texto += ':';
    acrescentar_numero(texto, hora.minutes().count(), 2);
    texto += ':';
    acrescentar_numero(texto, hora.seconds().count(), 2);
    texto += "-03:00";
    return texto;
}

}  // namespace quintara
