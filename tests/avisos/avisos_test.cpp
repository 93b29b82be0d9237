/*
 * Checks the notice pass of the app. momento_utc formats a moment as the first desde,
 * texto_da_consulta words a consultation, and passo_de_avisos asks the platform for news since a
 * cursor, notifies new consultations and a grown pending count, and keeps the cursor and the last
 * count in EstadoAvisos between passes. Plataforma stands in for both the request and the
 * notifier, so each test queues replies, runs passes in order and then compares the paths asked,
 * the notices shown and the state left behind.
 */
#include "avisos/avisos.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace quintara {
namespace {

using namespace std::chrono_literals;
using Notificacao = std::pair<std::string, std::string>;

// 2026-12-12T07:01:37.123Z
const std::chrono::system_clock::time_point MOMENTO =
    std::chrono::sys_days(std::chrono::year(2026) / 12 / 12) + 7h + 1min + 37s + 123ms;

// Parts below a millisecond are cut, not rounded: 999 µs past midnight still prints .000, while 5
// ms prints .005.
TEST(Avisos, TheFirstDesdeIsUtcWithThreeDecimals) {
    EXPECT_EQ(momento_utc(MOMENTO), "2026-12-12T07:01:37.123Z");
    EXPECT_EQ(momento_utc(std::chrono::sys_days(std::chrono::year(2025) / 1 / 1) + 5ms), "2025-01-01T00:00:00.005Z");
    EXPECT_EQ(momento_utc(std::chrono::sys_days(std::chrono::year(2025) / 1 / 1) + 999us), "2025-01-01T00:00:00.000Z");
}

// Only the exact YYYY-MM-DDTHH:MM form of a real date and time gets the weekday, day/month and
// time. Seconds, a space instead of T, a zone suffix, 29 February of a non-leap year, hour 24,
// minute 60, unpadded fields or a short string all come back unchanged. In every case shown, the
// professional's name follows after " · ", the empty start included.
TEST(Avisos, ConsultationTextShowsWeekdayDateAndTimeOrTheTextAsReceived) {
    const std::pair<std::string, std::string> casos[] = {
        {"2025-03-14T09:30", "sex, 14/03 às 09:30"},
        {"2025-03-15T00:00", "sáb, 15/03 às 00:00"},
        {"2025-03-16T23:59", "dom, 16/03 às 23:59"},
        {"2025-03-17T12:05", "seg, 17/03 às 12:05"},
        {"2025-03-18T08:00", "ter, 18/03 às 08:00"},
        {"2025-03-19T08:00", "qua, 19/03 às 08:00"},
        {"2025-03-20T08:00", "qui, 20/03 às 08:00"},
        {"2024-02-29T10:00", "qui, 29/02 às 10:00"},
        // Not the exact form, or not a real moment: shown as received.
        {"2025-03-14T09:30:00", "2025-03-14T09:30:00"},
        {"2025-03-14 09:30", "2025-03-14 09:30"},
        {"2025-03-14T09:30Z", "2025-03-14T09:30Z"},
        {"2025-02-29T10:00", "2025-02-29T10:00"},
        {"2025-13-01T10:00", "2025-13-01T10:00"},
        {"2025-03-14T24:00", "2025-03-14T24:00"},
        {"2025-03-14T09:60", "2025-03-14T09:60"},
        {"2025-3-14T09:30", "2025-3-14T09:30"},
        {" 2025-03-14T09:3", " 2025-03-14T09:3"},
        {"", ""},
    };
    for (const auto& [inicio, hora] : casos) {
        EXPECT_EQ(texto_da_consulta(inicio, "Psicóloga Um"), hora + " \u00b7 Psicóloga Um") << inicio;
    }
}

// An address with no path of its own, so the request-line bound below sits at 8,149 encoded bytes
// for it.
const std::string SERVIDOR = "http://127.0.0.2:9000";

// A platform in memory: answers each pass from a list, records every path asked.
struct Plataforma {
    std::string servidor = SERVIDOR;
    // Consumed front first, one per request: a test must queue a reply for every request its
    // passes make.
    std::vector<ResultadoPainel> respostas;
    // Each path and query asked, without the server address, in the order asked.
    std::vector<std::string> caminhos;
    std::vector<Notificacao> mostradas;

    // `agora` defaults to MOMENTO, the moment a pass with no cursor uses for its desde.
    void passo(EstadoAvisos& estado, std::chrono::system_clock::time_point agora = MOMENTO) {
        passo_de_avisos(
            estado, agora, servidor,
            [this](const std::string& pedido_a, const std::string& caminho) {
                EXPECT_EQ(pedido_a, servidor);
                caminhos.push_back(caminho);
                // Take the oldest queued reply and drop it, so replies answer requests in the
                // order they were queued.
                ResultadoPainel resposta = respostas.front();
                respostas.erase(respostas.begin());
                return resposta;
            },
            [this](const std::string& titulo, const std::string& corpo) { mostradas.emplace_back(titulo, corpo); });
    }
};

ResultadoPainel ok(const char* json) {
    return {.valor = Json::parse(json), .erro = {}};
}
// A failed reply with no value, as when the panel cannot be reached.
ResultadoPainel falha() {
    return {.valor = std::nullopt, .erro = ErroPainel{"Sem conexão com o painel."}};
}

// The first count only sets the baseline, with no notice; after that, a notice comes only when the
// count rises above the previous one. So 3 is silent, 5 notifies, 2 is silent, 4 notifies again
// because it beats 2, and a repeated 4 is silent. The last count is kept whichever way it moved.
TEST(Avisos, PendingNoticesOnlyWhenTheCountGrows) {
    Plataforma plataforma;
    for (const char* n : {"3", "5", "2", "4", "4"}) {
        plataforma.respostas.push_back(ok((std::string(R"({"agora":"c","pendencias":)") + n + "}").c_str()));
    }
    EstadoAvisos estado;
    for (int i = 0; i < 5; ++i) plataforma.passo(estado);
    const std::vector<Notificacao> esperadas = {{"Pedidos e alertas", "5 pendência(s) no painel"},
                                                {"Pedidos e alertas", "4 pendência(s) no painel"}};
    EXPECT_EQ(plataforma.mostradas, esperadas);
    EXPECT_EQ(estado.contagem_anterior, 4);
}

// The first pass sets the pending baseline at 1. In the second pass, list elements that lack a
// string inicio and a string profissional, or are not objects, are skipped. Extra keys are
// ignored, and an inicio that is not a moment is shown as received. Consultation notices come in
// list order, before the pending notice for the rise from 1 to 2.
TEST(Avisos, ConsultationsInListOrderThenPendingAndBadElementsSkipped) {
    Plataforma plataforma;
    plataforma.respostas = {
        ok(R"({"agora":"c1","pendencias":1})"),
        ok(R"({"agora":"c2","pendencias":2,"consultas":[
            {"inicio":"2025-03-14T09:30","profissional":"Psicóloga Um","extra":1},
            {"inicio":"2025-03-14T09:30"},
            {"inicio":5,"profissional":"X"},
            "texto",
            {"inicio":"amanhã","profissional":"Dois"},
            {"inicio":"2025-03-17T12:05","profissional":"Três"}]})"),
    };
    EstadoAvisos estado;
    plataforma.passo(estado);
    plataforma.passo(estado);
    const std::vector<Notificacao> esperadas = {
        {"Consulta nova pelo WhatsApp", "sex, 14/03 às 09:30 · Psicóloga Um"},
        {"Consulta nova pelo WhatsApp", "amanhã · Dois"},
        {"Consulta nova pelo WhatsApp", "seg, 17/03 às 12:05 · Três"},
        {"Pedidos e alertas", "2 pendência(s) no painel"},
    };
    EXPECT_EQ(plataforma.mostradas, esperadas);
}

// With no cursor, a pass asks from its own moment, so the two failed passes ask from 07:01 and
// 07:03. The third succeeds without agora and keeps the 07:05 desde it sent as the cursor; its 7
// pending are the silent baseline. The fourth pass runs at MOMENTO yet still asks from 07:05. It
// stores "x y:z", sent later as x+y%3Az, with the space as "+" and ":" as %3A. After that, a
// failure, an empty agora and a non-object reply leave the cursor as it is.
TEST(Avisos, TheCursorIsAgoraElseTheDesdeSentAndSurvivesFailures) {
    Plataforma plataforma;
    plataforma.respostas = {falha(),
                            falha(),
                            ok(R"({"pendencias":7})"),
                            ok(R"({"agora":"x y:z","pendencias":9})"),
                            falha(),
                            ok(R"({"agora":"","pendencias":1})"),
                            ok("\"não é objeto\""),
                            ok(R"({"agora":5})")};
    EstadoAvisos estado;
    // Failed first passes each ask from the moment of their own attempt.
    plataforma.passo(estado, MOMENTO);
    plataforma.passo(estado, MOMENTO + 2min);
    EXPECT_EQ(estado.cursor, std::nullopt);
    EXPECT_EQ(estado.contagem_anterior, std::nullopt);
    plataforma.passo(estado, MOMENTO + 4min);  // no `agora`: the desde sent
    plataforma.passo(estado);
    plataforma.passo(estado);  // fails: nothing changes
    EXPECT_EQ(estado.cursor, "x y:z");
    EXPECT_EQ(estado.contagem_anterior, 9);
    plataforma.passo(estado);  // an empty `agora` counts as absent: the desde sent
    EXPECT_EQ(estado.cursor, "x y:z");
    EXPECT_EQ(estado.contagem_anterior, 1);
    plataforma.passo(estado);  // not an object: no news, count 0, cursor kept
    EXPECT_EQ(estado.cursor, "x y:z");
    EXPECT_EQ(estado.contagem_anterior, 0);
    plataforma.passo(estado);
    const std::vector<std::string> caminhos = {
        "/app/novidades?desde=2026-12-12T07%3A01%3A37.123Z",
        "/app/novidades?desde=2026-12-12T07%3A03%3A37.123Z",
        "/app/novidades?desde=2026-12-12T07%3A05%3A37.123Z",
        "/app/novidades?desde=2026-12-12T07%3A05%3A37.123Z",
        "/app/novidades?desde=x+y%3Az",
        "/app/novidades?desde=x+y%3Az",
        "/app/novidades?desde=x+y%3Az",
        "/app/novidades?desde=x+y%3Az",
    };
    EXPECT_EQ(plataforma.caminhos, caminhos);
    const std::vector<Notificacao> esperadas = {{"Pedidos e alertas", "9 pendência(s) no painel"}};
    EXPECT_EQ(plataforma.mostradas, esperadas);
}

// The request line an `agora` makes, as the platform's server reads it, is "GET ", the address's
// own path, "/api/v1/app/novidades?desde=" (28 bytes), the `agora` encoded, " HTTP/1.1" and CR LF
// (11 bytes): with an address without a path, 8,149 bytes of encoded text make it 8 KiB.
TEST(Avisos, AnAgoraIsTheCursorWhileItsRequestLineIsAtMostEightKilobytes) {
    const auto e_agudos = [](int quantos) {  // "é" is two bytes, six once encoded ("%C3%A9")
        std::string texto;
        for (int i = 0; i < quantos; ++i) texto += "é";
        return texto;
    };
    const std::string PASSO = "2026-12-12T07:03:37.123Z";  // the pass's own moment, MOMENTO + 2 min
    struct Caso {
        std::string servidor;
        std::string agora;
        std::string cursor;
        std::size_t pedido_seguinte;  // the size of the next pass's path
    };
    // The next path is the 21 bytes of "/app/novidades?desde=" plus the encoded cursor. "anterior"
    // gives 29, " " becomes "+" for 22, and the 24-byte PASSO with its two colons as %3A gives 28,
    // hence 49. At the bound, 1,358 two-byte letters encode to 8,148 bytes: one more "a" makes
    // 8,149 and passes, while two make 8,150 and fall back. A trailing "/" on the address costs
    // one byte, "/plataforma" eleven and "/clinica/sul/" thirteen.
    const Caso casos[] = {
        {SERVIDOR, "", "anterior", 29},  // an empty one: the desde sent
        {SERVIDOR, " ", " ", 22},
        {SERVIDOR, std::string(1500, 'x'), std::string(1500, 'x'), 1521},
        {SERVIDOR, std::string(8149, 'a'), std::string(8149, 'a'), 8170},
        {SERVIDOR, e_agudos(1358) + "a", e_agudos(1358) + "a", 8170},
        {SERVIDOR, std::string(8150, 'a'), PASSO, 49},
        {SERVIDOR, e_agudos(1358) + "aa", PASSO, 49},
        {SERVIDOR + "/", std::string(8148, 'a'), std::string(8148, 'a'), 8169},
        {SERVIDOR + "/", std::string(8149, 'a'), PASSO, 49},
        {"https://painel.exemplo.com.br", std::string(8149, 'a'), std::string(8149, 'a'), 8170},
        {"https://painel.exemplo.com.br", std::string(8150, 'a'), PASSO, 49},
        // The address's own path moves the bound by its length.
        {SERVIDOR + "/plataforma", std::string(8138, 'a'), std::string(8138, 'a'), 8159},
        {SERVIDOR + "/plataforma", std::string(8139, 'a'), PASSO, 49},
        {"https://painel.exemplo.com.br/clinica/sul/", std::string(8136, 'a'), std::string(8136, 'a'), 8157},
        {"https://painel.exemplo.com.br/clinica/sul/", std::string(8137, 'a'), PASSO, 49},
        {SERVIDOR, std::string(100 * 1024, 'z'), PASSO, 49},
    };
    for (const auto& [servidor, agora, cursor, pedido_seguinte] : casos) {
        Plataforma plataforma;
        plataforma.servidor = servidor;
        // The first reply carries the case's agora with 1 pending. The empty object answers the
        // second pass, whose path is all that is checked.
        plataforma.respostas = {{.valor = Json{{"agora", agora}, {"pendencias", 1}}, .erro = {}}, ok("{}")};
        // A starting cursor makes the first pass ask from "anterior" rather than its own moment,
        // which lets the empty case show that the desde sent is kept.
        EstadoAvisos estado{.cursor = "anterior", .contagem_anterior = 0};
        // An agora over the bound is replaced by this pass's moment, MOMENTO + 2 min, not by the
        // "anterior" it sent, unlike an empty agora.
        plataforma.passo(estado, MOMENTO + 2min);
        // Compared whole but not printed: a failure would show 100 KB.
        EXPECT_TRUE(estado.cursor == cursor)
            << servidor << ": " << agora.size() << " bytes gave a cursor of " << estado.cursor->size();
        EXPECT_EQ(estado.contagem_anterior, 1);  // the rest of the reply still counts
        // This pass shows how the stored cursor is encoded into the next request.
        plataforma.passo(estado, MOMENTO + 4min);
        EXPECT_EQ(plataforma.caminhos.back().size(), pedido_seguinte) << servidor << ": " << agora.size() << " bytes";
        if (cursor == PASSO) {
            EXPECT_EQ(plataforma.caminhos.back(), "/app/novidades?desde=2026-12-12T07%3A03%3A37.123Z");
        }
    }
}

// Only a JSON integer that fits a signed 64-bit value counts as it is, negatives included. One
// past INT64_MAX, a fraction, a numeric string, null or an absent key all become 0.
TEST(Avisos, PendenciasThatAreNotASigned64BitIntegerCountAsZero) {
    const std::pair<const char*, std::int64_t> casos[] = {
        {R"({"pendencias":9223372036854775807})", INT64_MAX},
        {R"({"pendencias":-3})", -3},
        {R"({"pendencias":9223372036854775808})", 0},
        {R"({"pendencias":2.5})", 0},
        {R"({"pendencias":"4"})", 0},
        {R"({"pendencias":null})", 0},
        {R"({})", 0},
    };
    for (const auto& [json, esperado] : casos) {
        Plataforma plataforma;
        plataforma.respostas = {ok(json)};
        EstadoAvisos estado;
        plataforma.passo(estado);
        EXPECT_EQ(estado.contagem_anterior, esperado) << json;
    }
}

}  // namespace
}  // namespace quintara
