/*
 * Tests local-time formatting by pinning TZ for each case through FusoHorario. The RFC 3339 text
 * is compared with expected strings and also read back by the system date command as a second
 * check.
 */
#include "comum/tempo.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace quintara {
namespace {

// Sets TZ for one test and puts the old value back.
class FusoHorario {
public:
    // tzset makes the C library reread TZ at once. Without it, localtime could keep using the
    // previous zone.
    explicit FusoHorario(const char* fuso) {
        if (const char* antigo = std::getenv("TZ")) antigo_ = antigo;
        ::setenv("TZ", fuso, 1);
        ::tzset();
    }
    ~FusoHorario() {
        // antigo_ stays empty when TZ was unset beforehand, so in that case TZ is removed again
        // rather than restored.
        if (antigo_.empty()) {
            ::unsetenv("TZ");
        } else {
            ::setenv("TZ", antigo_.c_str(), 1);
        }
        ::tzset();
    }

private:
    std::string antigo_;
};

// Runs date on the text through a shell pipe and reads back epoch seconds, returning -1 if the
// pipe cannot open or no number is printed. The text is placed between single quotes, so it must
// contain none.
long segundos_pelo_date(const std::string& texto) {
    const std::string comando = "date -d '" + texto + "' +%s";
    std::unique_ptr<FILE, int (*)(FILE*)> saida(::popen(comando.c_str(), "r"), ::pclose);
    long segundos = -1;
    if (!saida || std::fscanf(saida.get(), "%ld", &segundos) != 1) return -1;
    return segundos;
}

TEST(Tempo, Rfc3339InLocalTime) {
    struct Caso {
        const char* fuso;
        long segundos, nanos;
        const char* esperado;
    } casos[] = {
        {"America/Sao_Paulo", 1714671000, 0, "2024-05-02T14:30:00-03:00"},
        {"America/Sao_Paulo", 1714671000, 123456700, "2024-05-02T14:30:00.123456700-03:00"},
        {"America/Sao_Paulo", 1714671000, 120000000, "2024-05-02T14:30:00.120-03:00"},
        {"America/Sao_Paulo", 1714671000, 1000, "2024-05-02T14:30:00.000001-03:00"},
        {"Asia/Kolkata", 1714671000, 0, "2024-05-02T23:00:00+05:30"},
        {"UTC", 0, 5, "1970-01-01T00:00:00.000000005+00:00"},
    };
    // The fraction is cut to 3, 6 or 9 digits: 120000000 ns prints .120, 1000 ns prints .000001,
    // and zero prints nothing. UTC gives +00:00, not Z.
    for (const Caso& caso : casos) {
        FusoHorario fuso(caso.fuso);
        const timespec momento{caso.segundos, caso.nanos};
        const std::string texto = formatar_rfc3339_local(momento);
        EXPECT_EQ(texto, caso.esperado) << caso.fuso;
        EXPECT_EQ(segundos_pelo_date(texto), caso.segundos) << texto;  // an independent reader
    }
}

TEST(Tempo, FileNameStamp) {
    FusoHorario fuso("America/Sao_Paulo");
    // The 999999999 ns are truncated, not rounded up into the next second.
    EXPECT_EQ(formatar_local({1714671000, 999999999}, "%Y-%m-%d_%H-%M-%S"), "2024-05-02_14-30-00");
}

}  // namespace
}  // namespace quintara
