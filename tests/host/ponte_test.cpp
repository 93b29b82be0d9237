/*
 * Tests the request bridge, `atender_ponte`, which turns a `PedidoPonte` (method, path, headers,
 * body) from a window into a `Requisicao` for a dispatcher callback and sends the reply back
 * through a second callback as a `RespostaHttp`. Alongside the request, the dispatcher gets a flag
 * saying whether the sender counts as the application's own page. It decides this from the page
 * address and any Origin header. The first tests use `chamar`, which records what the dispatcher
 * was handed and answers with a canned `Resposta`. The `PonteComRoteador` tests plug in the real
 * `despachar_comando` with the real access lists, so they check the exact refusal and
 * argument-error sentences end to end.
 */
#include "host/ponte.hpp"

#include "apoio.hpp"
#include "comum/identidade.hpp"
#include "comum/json.hpp"
#include "lib/despacho.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace quintara {
namespace {

// Copies bytes into a string unchanged, so binary bodies with NUL or high bytes can be compared as
// text.
std::string texto(const Bytes& bytes) {
    return {bytes.begin(), bytes.end()};
}

Bytes bytes(std::string_view texto) {
    return {texto.begin(), texto.end()};
}

// The main window on the application's own page; the sender table below shows this pairing is the
// one counted as its own.
const Remetente MAIN{"main", "app://localhost/index.html"};

// What the dispatcher was handed, and the one answer the bridge sent.
struct Chamada {
    // Left empty when the bridge answers without calling the dispatcher, as it does for every
    // method but POST.
    std::optional<Requisicao> requisicao;
    bool propria = false;
    // Every reply the bridge sent, kept as a list so tests can assert that exactly one went out.
    std::vector<RespostaHttp> respostas;
};

// Sends `pedido` through the bridge to a dispatcher that answers `resposta`.
Chamada chamar(PedidoPonte pedido, const Remetente& remetente, Resposta resposta) {
    // Built once and shared by every call, since the lists depend on no case.
    static const ListasDeAcesso listas = montar_listas_de_acesso();
    Chamada chamada;
    // `chamada` is read as soon as this returns, so these tests rely on both callbacks having run
    // before `atender_ponte` returns.
    atender_ponte(
        std::move(pedido), remetente, listas,
        [&](Requisicao requisicao, bool propria) {
            chamada.propria = propria;
            // Recorded before `responder` is called, so the record holds the request exactly as it
            // was handed over.
            chamada.requisicao = requisicao;
            requisicao.responder(resposta);
        },
        [&](RespostaHttp http) { chamada.respostas.push_back(std::move(http)); });
    return chamada;
}

// The path is the command name behind a slash. The JSON content type is the default, so the body
// is parsed into arguments; other content types travel as raw bytes.
PedidoPonte post(std::string comando, std::string corpo, Cabecalhos cabecalhos = {{"content-type", "application/json"}}) {
    return PedidoPonte{.metodo = "POST", .caminho = "/" + comando, .cabecalhos = std::move(cabecalhos), .corpo = bytes(corpo)};
}

TEST(Ponte, AJsonBodyReachesTheDispatcherAsTheArgumentObject) {
    auto chamada = chamar(post("definir_avisos", R"({"ligado":false,"extra":[1,"ç"]})"), MAIN, Json(nullptr));
    ASSERT_TRUE(chamada.requisicao);
    EXPECT_EQ(chamada.requisicao->comando, "definir_avisos");
    EXPECT_EQ(chamada.requisicao->janela, "main");
    EXPECT_TRUE(chamada.propria);
    // The expected dump keeps the keys in the order they were sent and the "ç" unescaped, so the
    // body must arrive unaltered.
    EXPECT_EQ(std::get<Json>(chamada.requisicao->corpo).dump(), R"({"ligado":false,"extra":[1,"ç"]})");
    ASSERT_EQ(chamada.respostas.size(), 1u);
    EXPECT_EQ(chamada.respostas[0].status, 200);
    EXPECT_EQ(chamada.respostas[0].motivo, "OK");
    EXPECT_EQ(chamada.respostas[0].tipo(), "application/json");
    EXPECT_EQ(texto(chamada.respostas[0].corpo), "null");
}

TEST(Ponte, MinusZeroReachesTheDispatcherAsTheNegativeZeroItIsWrittenAs) {
    // Not as 0, which a whole-number argument would take.
    auto chamada = chamar(post("definir_avisos", R"({"ligado":false,"n":-0})"), MAIN, Json(nullptr));
    ASSERT_TRUE(chamada.requisicao);
    // Dumped as -0.0, which proves the sign survived parsing.
    EXPECT_EQ(std::get<Json>(chamada.requisicao->corpo).dump(), R"({"ligado":false,"n":-0.0})");
}

TEST(Ponte, AnEmptyBodyIsAnEmptyArgumentObject) {
    // No `ASSERT_TRUE` on the request here; if the dispatcher was never called, `std::get` on the
    // empty optional fails the test instead.
    auto chamada = chamar(post("estado", ""), MAIN, Json::object());
    EXPECT_EQ(std::get<Json>(chamada.requisicao->corpo), Json::object());
}

TEST(Ponte, ARawBodyTravelsAsBytesWithItsHeaders) {
    // The length argument is needed because the literal holds a NUL; without it the string would
    // stop after eight bytes.
    const std::string png("\x89PNG\r\n\x1a\n\0\xff", 10);
    auto chamada = chamar(post("colar_imagem", png,
                               {{"content-type", "application/octet-stream"}, {"destino", "Pacientes%2FAna%20(1)"}}),
                          MAIN, Json("Pacientes/Ana (1)/anexos/imagem.png"));
    ASSERT_TRUE(chamada.requisicao);
    EXPECT_EQ(std::get<Bytes>(chamada.requisicao->corpo), bytes(png));
    // Header values arrive still percent-encoded; decoding them is left to the command.
    EXPECT_EQ(chamada.requisicao->cabecalhos.at("destino"), "Pacientes%2FAna%20(1)");
    EXPECT_EQ(texto(chamada.respostas.at(0).corpo), R"("Pacientes/Ana (1)/anexos/imagem.png")");
}

TEST(Ponte, ARawByteReplyIsSentAsItIs) {
    // Thirteen bytes are given for the same reason: the NUL would otherwise cut the string short.
    const Bytes pdf = bytes(std::string("%PDF-1.7\n\0\x01\xfe", 13));
    auto chamada = chamar(post("ler_pdf", R"({"caminho":"a.pdf"})"), MAIN, pdf);
    const RespostaHttp& resposta = chamada.respostas.at(0);
    EXPECT_EQ(resposta.status, 200);
    EXPECT_EQ(resposta.tipo(), "application/octet-stream");
    EXPECT_EQ(resposta.corpo, pdf);
}

TEST(Ponte, AFailureIsANon2xxReplyWhoseBodyIsTheSentence) {
    // Includes an empty sentence, which must still produce a 400 with an empty body.
    for (const char* frase : {"Caminho não permitido.", "sem_sessao", ""}) {
        auto chamada = chamar(post("ler_documento", R"({"caminho":"x"})"), MAIN, Falha{frase});
        const RespostaHttp& resposta = chamada.respostas.at(0);
        EXPECT_EQ(resposta.status, 400);
        EXPECT_EQ(resposta.motivo, "Bad Request");
        EXPECT_EQ(resposta.tipo(), "text/plain; charset=utf-8");
        EXPECT_EQ(texto(resposta.corpo), frase);
    }
}

// Covers a POST, a preflight OPTIONS and a GET that is refused, so the CORS headers go on refusals
// too, not only on successes.
TEST(Ponte, EveryAnswerCarriesTheCorsHeadersForTheAppOrigin) {
    const PedidoPonte pedidos[] = {
        post("estado", "{}"),
        PedidoPonte{.metodo = "OPTIONS", .caminho = "/estado", .cabecalhos = {}, .corpo = {}},
        PedidoPonte{.metodo = "GET", .caminho = "/estado", .cabecalhos = {}, .corpo = {}},
    };
    for (const PedidoPonte& pedido : pedidos) {
        auto chamada = chamar(pedido, MAIN, Json::object());
        const RespostaHttp& resposta = chamada.respostas.at(0);
        EXPECT_EQ(resposta.cabecalhos.at("access-control-allow-origin"), "app://localhost") << pedido.metodo;
        EXPECT_EQ(resposta.cabecalhos.at("access-control-allow-headers"), "content-type, destino") << pedido.metodo;
        EXPECT_FALSE(resposta.motivo.empty());
    }
}

TEST(Ponte, OnlyPostRunsACommand) {
    // OPTIONS is answered 204 as a preflight, and every other method but POST is answered 405; in
    // neither case is the dispatcher called.
    const std::pair<const char*, int> casos[] = {{"OPTIONS", 204}, {"GET", 405}, {"PUT", 405}, {"HEAD", 405}};
    for (const auto& [metodo, status] : casos) {
        auto chamada = chamar(PedidoPonte{.metodo = metodo, .caminho = "/trancar_agora", .cabecalhos = {}, .corpo = {}},
                              MAIN, Json(nullptr));
        EXPECT_FALSE(chamada.requisicao) << metodo;
        EXPECT_EQ(chamada.respostas.at(0).status, status) << metodo;
    }
}

TEST(Ponte, TheSenderIsTheAppsOwnPageOnlyOnAppLocalhostWithoutAForeignOrigin) {
    struct Caso {
        const char* pagina;
        const char* origem;  // nullptr: no Origin header
        bool propria;
    };
    const Caso casos[] = {
        {"app://localhost/index.html", nullptr, true},
        {"app://localhost/index.html?doc=a.md", "app://localhost", true},
        {"app://localhost/index.html", "null", false},
        {"app://localhost/index.html", "https://exemplo.com", false},
        {"app://localhost/index.html", "app://localhost:1", false},
        {"data:text/html,<p>x</p>", nullptr, false},
        {"data:text/html,<p>x</p>", "null", false},
        {"https://localhost/index.html", nullptr, false},
        {"app://evil/index.html", nullptr, false},
        {"app://user@localhost/index.html", nullptr, false},
        {"about:blank", nullptr, false},
        {"", nullptr, false},
    };
    for (const Caso& caso : casos) {
        Cabecalhos cabecalhos{{"content-type", "application/json"}};
        if (caso.origem) cabecalhos["origin"] = caso.origem;
        auto chamada = chamar(post("estado", "{}", cabecalhos), Remetente{"main", caso.pagina}, Json::object());
        EXPECT_EQ(chamada.propria, caso.propria) << caso.pagina << " " << (caso.origem ? caso.origem : "-");
    }
}

// Through the real access check and router: a page that is not the application's own gets
// nothing, whatever it asks and whichever window it sits in.
TEST(PonteComRoteador, AForeignPageIsRefusedEveryCommand) {
    // A fresh configuration folder lets the last check prove that no command left its files
    // behind.
    teste::PastaTemporaria pasta;
    ::setenv("XDG_CONFIG_HOME", pasta.caminho().c_str(), 1);
    const ListasDeAcesso listas = montar_listas_de_acesso();
    // All real command names plus an unknown one; the unknown name gets the same ACL sentence, so
    // a foreign page cannot tell which commands exist.
    std::vector<std::string> comandos(nomes_dos_comandos().begin(), nomes_dos_comandos().end());
    comandos.push_back("nao_existe");
    for (const Remetente& remetente :
         {Remetente{"main", "data:text/html,x"}, Remetente{"painel", "https://exemplo.com/"}, Remetente{"", ""}}) {
        for (const std::string& comando : comandos) {
            std::vector<RespostaHttp> respostas;
            atender_ponte(
                post(comando, "{}"), remetente, listas,
                [&](Requisicao r, bool propria) { despachar_comando(listas, std::move(r), propria); },
                [&](RespostaHttp http) { respostas.push_back(std::move(http)); });
            ASSERT_EQ(respostas.size(), 1u) << comando;
            EXPECT_EQ(respostas[0].status, 400) << comando;
            EXPECT_EQ(texto(respostas[0].corpo), "Command " + comando + " not allowed by ACL") << comando;
        }
    }
    // The identity-named folder would exist only if some command had reached the point of writing
    // its data.
    EXPECT_FALSE(std::filesystem::exists(pasta.caminho() / identidade().identificador)) << "no command ran";
}

TEST(PonteComRoteador, RefusalsAndArgumentErrorsArriveAsTheirExactSentence) {
    teste::PastaTemporaria pasta;
    ::setenv("XDG_CONFIG_HOME", pasta.caminho().c_str(), 1);
    const ListasDeAcesso listas = montar_listas_de_acesso();
    struct Caso {
        Remetente remetente;
        std::string comando;
        std::string corpo;
        std::string frase;
    };
    // Each window may call only its own commands: main cannot call `painel_http` and the panel
    // cannot call `estado`. The panel's malformed body still gets the ACL sentence, so access is
    // checked before the body is parsed.
    const Caso casos[] = {
        {MAIN, "painel_http", R"({"pedido":{"metodo":"GET","caminho":"/x"}})", "Command painel_http not allowed by ACL"},
        {{"painel", "app://localhost/index.html?painel=1"}, "estado", "{}", "Command estado not allowed by ACL"},
        {MAIN, "definir_avisos", R"({"ligado":"true"})",
         "invalid args `ligado` for command `definir_avisos`: invalid type: string \"true\", expected a boolean"},
        {MAIN, "definir_avisos", R"({"ligado":)", "invalid args for command `definir_avisos`: the request body is not JSON"},
        {{"painel", "app://localhost/index.html?painel=1"}, "definir_avisos", R"({"ligado":)",
         "Command definir_avisos not allowed by ACL"},
        // Nested one level deeper than arguments may: not JSON, before the command is looked at.
        {MAIN, "definir_avisos",
         R"({"ligado":true,"x":)" + std::string(PROFUNDIDADE_DOS_ARGUMENTOS, '[') +
             std::string(PROFUNDIDADE_DOS_ARGUMENTOS, ']') + "}",
         "invalid args for command `definir_avisos`: the request body is not JSON"},
        // As deep as they may: the command reads its arguments.
        {MAIN, "definir_avisos",
         R"({"ligado":"x","y":)" + std::string(PROFUNDIDADE_DOS_ARGUMENTOS - 1, '[') +
             std::string(PROFUNDIDADE_DOS_ARGUMENTOS - 1, ']') + "}",
         "invalid args `ligado` for command `definir_avisos`: invalid type: string \"x\", expected a boolean"},
    };
    for (const Caso& caso : casos) {
        std::vector<RespostaHttp> respostas;
        atender_ponte(
            post(caso.comando, caso.corpo), caso.remetente, listas,
            [&](Requisicao r, bool propria) { despachar_comando(listas, std::move(r), propria); },
            [&](RespostaHttp http) { respostas.push_back(std::move(http)); });
        ASSERT_EQ(respostas.size(), 1u) << caso.comando;
        // Only the sentence is compared, since each case fixes the wording exactly, whether it is
        // a refusal or an argument error.
        EXPECT_EQ(texto(respostas[0].corpo), caso.frase);
    }
}

}  // namespace
}  // namespace quintara
