/*
 * Formats timespec moments as local-time text. formatar_rfc3339_local starts from formatar_local's
 * strftime output, then adds a fraction trimmed to 3, 6 or 9 digits and the local UTC offset.
 * agora reads CLOCK_REALTIME.
 */
#include "comum/tempo.hpp"

#include <charconv>
#include <cstdlib>

namespace quintara {

namespace {

tm hora_local(const timespec& momento) {
    tm partes{};
    const time_t segundos = momento.tv_sec;
    localtime_r(&segundos, &partes);
    return partes;
}

// Appends `valor` in decimal, padded on the left with '0' up to `digitos` characters: 5 with 2
// digits gives "05".
void acrescentar_com_zeros(std::string& texto, long valor, int digitos) {
    char numero[16];
    const auto [fim, erro] = std::to_chars(numero, numero + sizeof numero, valor);
    (void)erro;
    texto.append(static_cast<std::size_t>(digitos) - static_cast<std::size_t>(fim - numero), '0');
    texto.append(numero, fim);
}

}  // namespace

std::string formatar_local(const timespec& momento, const char* padrao) {
    const tm partes = hora_local(momento);
    char texto[64];
    // Only numeric fields are asked for, which no locale changes.
    const std::size_t n = std::strftime(texto, sizeof texto, padrao, &partes);
    return std::string(texto, n);
}

std::string formatar_rfc3339_local(const timespec& momento) {
    std::string texto = formatar_local(momento, "%Y-%m-%dT%H:%M:%S");
    long nanos = momento.tv_nsec;
    if (nanos != 0) {
        // Whole groups of three trailing zeros are dropped: 250000000 ns becomes 250 with 3
        // digits, ".250"; 1500 ns keeps all 9 digits, ".000001500".
        int digitos = 9;
        while (digitos > 3 && nanos % 1000 == 0) nanos /= 1000, digitos -= 3;
        texto += '.';
        acrescentar_com_zeros(texto, nanos, digitos);
    }
    // tm_gmtoff is seconds east of UTC. For example, -10800 gives 180 minutes, which is written
    // "-03:00".
    const long deslocamento = hora_local(momento).tm_gmtoff;
    texto += deslocamento < 0 ? '-' : '+';
    const long minutos = std::labs(deslocamento) / 60;
    acrescentar_com_zeros(texto, minutos / 60, 2);
    texto += ':';
    acrescentar_com_zeros(texto, minutos % 60, 2);
    return texto;
}

timespec agora() {
    timespec momento{};
    clock_gettime(CLOCK_REALTIME, &momento);
    return momento;
}

}  // namespace quintara
