/*
 * Checks montar_id_dps, valor_seguro_no_id and data_hora_brasilia. The Id cases show each piece
 * padded with zeros on the left, punctuation removed, and nothing cut when a piece is too long.
 * The time test sets TZ to a distant zone and compares each result with date(1) run in a fixed
 * UTC-3 zone one minute earlier.
 */
#include "nfse/identificacao_dps.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace quintara {
namespace {

DadosDps dados(const char* municipio, const char* cnpj, const char* serie, const char* ndps) {
    DadosDps d;
    d.prestador.municipio_ibge = municipio;
    d.prestador.cnpj = cnpj;
    d.serie = serie;
    d.ndps = ndps;
    return d;
}

// The first case reads: DPS, the 7-digit municipality, then 2, the 14 CNPJ digits, the series
// padded to 5 and the number padded to 15, for 45 characters. An 8-digit municipality makes 46,
// and series 123456 with a 16-digit number makes 47.
TEST(MontarIdDps, PadsEachPieceAndNeverCuts) {
    struct Caso {
        DadosDps dados;
        const char* esperado;
    } casos[] = {
        {dados("2304400", "11.222.333/0001-81", "1", "42"), "DPS230440021122233300018100001000000000000042"},
        {dados("2304400", "11.222.333/0001-81", "ABC", "42"), "DPS230440021122233300018100ABC000000000000042"},
        {dados("23044001", "11222333000181", "1", "42"), "DPS2304400121122233300018100001000000000000042"},
        {dados("23.044-00", "11222333000181", "12345", "000123"), "DPS230440021122233300018112345000000000000123"},
        {dados("", "", "", ""), "DPS000000020000000000000000000000000000000000"},
        // Padding counts characters, not bytes.
        {dados("2304400", "11222333000181", "é", "0"), "DPS23044002112223330001810000é000000000000000"},
        {dados("2304400", "11222333000181", "123456", "1234567890123456"),
         "DPS23044002112223330001811234561234567890123456"},
    };
    for (const Caso& caso : casos) EXPECT_EQ(montar_id_dps(caso.dados), caso.esperado);
    EXPECT_EQ(montar_id_dps(casos[0].dados).size(), 45u);
    EXPECT_EQ(montar_id_dps(casos[2].dados).size(), 46u);
}

TEST(ValorSeguroNoId, RefusesWhatBreaksAnAttributeOrAPath) {
    for (const char* bom : {"1", "000123", "ABC", "A-1_2.3", "é", ""}) EXPECT_TRUE(valor_seguro_no_id(bom)) << bom;
    for (const char* ruim : {"1\"", "1'", "a&b", "<", ">", "1/2", "..\\x", "1?x=2", "1#", "%2F", "1 2", "1\t", "\n",
                             "\x7F", "\u0085", "\u009F"}) {
        EXPECT_FALSE(valor_seguro_no_id(ruim)) << ruim;
    }
    // A string_view with an explicit length carries the embedded NUL; a plain C string literal
    // would end at it.
    EXPECT_FALSE(valor_seguro_no_id(std::string_view("1\0", 2)));
}

std::chrono::system_clock::time_point em(std::int64_t segundos, int milis = 0) {
    return std::chrono::system_clock::time_point(std::chrono::seconds(segundos) + std::chrono::milliseconds(milis));
}

// The same moment written by date(1), on a zone fixed at three hours behind UTC.
std::string pelo_date(std::int64_t segundos) {
    // In POSIX, TZ=UTC+3 means three hours behind UTC. The 60 seconds taken off match the minute
    // that data_hora_brasilia goes back.
    const std::string comando = "TZ=UTC+3 date -d @" + std::to_string(segundos - 60) + " +%Y-%m-%dT%H:%M:%S-03:00";
    std::unique_ptr<FILE, int (*)(FILE*)> saida(::popen(comando.c_str(), "r"), ::pclose);
    char linha[64] = {};
    // On failure it returns text that no real date looks like, so the comparison fails.
    if (!saida || !std::fgets(linha, sizeof linha, saida.get())) return "(date falhou)";
    std::string texto(linha);
    if (!texto.empty() && texto.back() == '\n') texto.pop_back();
    return texto;
}

TEST(DataHoraBrasilia, SixtySecondsBackOnAFixedOffsetInAnyZone) {
    const char* antigo = std::getenv("TZ");
    const std::string guardado = antigo ? antigo : "";
    ::setenv("TZ", "Asia/Tokyo", 1);  // the computer's own zone plays no part
    ::tzset();
    // 1773144000 is 12:00:00Z; one minute back and three hours behind gives 08:59:00-03:00.
    EXPECT_EQ(data_hora_brasilia(em(1773144000)), "2026-03-10T08:59:00-03:00");       // 2026-03-10T12:00:00Z
    // 02:00:30.999Z loses its milliseconds, goes back a minute to 01:59:30Z, and then three hours
    // back into the previous year.
    EXPECT_EQ(data_hora_brasilia(em(1767232830, 999)), "2025-12-31T22:59:30-03:00");  // 2026-01-01T02:00:30.999Z
    // Epoch 0 lands before 1970 once the minute is taken off: 1969-12-31T20:59:00-03:00.
    for (std::int64_t segundos : {0LL, 951782400LL, 1709208000LL, 4102444800LL, 1773144059LL}) {
        EXPECT_EQ(data_hora_brasilia(em(segundos)), pelo_date(segundos)) << segundos;
    }
    // Puts TZ back as it was, or unsets it if it was unset, then reloads it with tzset.
    if (antigo) {
        ::setenv("TZ", guardado.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}

}  // namespace
}  // namespace quintara
