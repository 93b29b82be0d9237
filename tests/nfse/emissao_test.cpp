/*
 * Tests nfse_emitir end to end on the ComNfse fixture. The command takes a charge id, fetches that
 * charge's invoice data from the platform, and checks it. It then looks up the DPS on the national
 * API by its Id, posts the signed DPS when the look-up finds no note, and reports the outcome back
 * with PUT .../resultado. Helpers seed invoice data for a charge, read back the reported results,
 * and count DPS POSTs. The cases cover a first issue, failures caught before any national request,
 * a note that already exists, a failed report retried, national refusals and silence, and look-ups
 * that fail.
 */
#include "nfse/emissao.hpp"

#include "comandos.hpp"
#include "comandos_nfse_no_teste.hpp"
#include "comum/cliente_http.hpp"
#include "comum/prazos.hpp"
#include "nfse/certificado_guardado.hpp"
#include "nfse/identificacao_dps.hpp"
#include "nfse/dados_dps.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace quintara {
namespace {

using teste::falha_de;
using teste::json_de;

// libcurl must start before any thread does.
const bool http_iniciado = (iniciar_http(), true);

const std::string COBRANCA = "c0b2a3d4-0000-4000-8000-00000000000a";
const std::string NOTA = "0b7c6a52-7d1e-4f55-9a3e-2f6c1d8e9b10";
// The expected error when the national answer never arrives; the refusals test also keys its short
// deadline on this text.
const std::string DEMOROU =
    "O sistema nacional demorou para responder. Tente de novo em alguns minutos (a nota não sai duplicada).";

TEST(ValidarIdUuid, ThirtySixHexDigitsOrHyphensAnywhere) {
    const struct {
        std::string id;
        bool valido;
    } casos[] = {
        {"0b7c6a52-7d1e-4f55-9a3e-2f6c1d8e9b10", true},
        {"0B7C6A52-7D1E-4F55-9A3E-2F6C1D8E9B10", true},
        {std::string(36, '-'), true},
        {"0b7c6a527d1e4f559a3e2f6c1d8e9b10----", true},
        {"0b7c6a52-7d1e-4f55-9a3e-2f6c1d8e9b1", false},
        {"0b7c6a52-7d1e-4f55-9a3e-2f6c1d8e9b100", false},
        {"0b7c6a52-7d1e-4f55-9a3e-2f6c1d8e9b1g", false},
        {"0b7c6a52-7d1e-4f55-9a3e-2f6c1d8e9b1 ", false},
        {"", false},
    };
    // Only the length, 36, and the characters, hex digits of either case or hyphens, are checked:
    // 36 hyphens pass, while 35 or 37 characters, a g or a trailing space fail.
    for (const auto& caso : casos) EXPECT_EQ(validar_id_uuid(caso.id), caso.valido) << caso.id;
}

class Emissao : public teste::ComNfse {
protected:
    Json emitir(const std::string& cobranca = COBRANCA) {
        return json_de(teste::executar(nfse_emitir, "nfse_emitir", Json{{"cobranca", cobranca}}));
    }
    void com_dados(const Json& dados, const std::string& cobranca = COBRANCA) {
        // Posting a dps map to the nfse control route sets the invoice data the platform answers
        // for the charge; the failure test posts an empty map to leave none.
        plataforma("nfse", Json{{"dps", {{cobranca, dados}}}});
    }
    // Derives the Id from the same dados_de_nota the command receives, so expected look-up paths
    // and stored notes can be matched.
    std::string id_dps() { return montar_id_dps(std::get<DadosDps>(ler_dados_dps(teste::dados_de_nota(NOTA)))); }
    Json resultados() { return plataforma("nfse")["resultados"]; }
    // Only POSTs of a DPS are counted; look-ups are GETs.
    long posts_de_dps() {
        const auto pedidos = pedidos_nacionais();
        return std::ranges::count(pedidos, std::string("POST /SefinNacional/nfse"));
    }
};

TEST_F(Emissao, ANewDpsIsLookedUpThenPostedSignedAndTheNoteReported) {
    com_dados(teste::dados_de_nota(NOTA));
    const Json resposta = emitir();
    ASSERT_EQ(resposta["ok"], true) << resposta.dump();

    std::vector<std::string> chaves;
    for (const auto& [chave, _] : resposta.items()) chaves.push_back(chave);
    // The expected order is not alphabetical, so the reply keeps insertion order and the command
    // must insert keys in exactly this order.
    EXPECT_EQ(chaves, (std::vector<std::string>{"ok", "chave_acesso", "numero", "erro"}));
    const Json emitidas = nacional.controlar("/emitidas");
    ASSERT_EQ(emitidas.size(), 1u);
    EXPECT_EQ(emitidas[0]["id_dps"], id_dps());
    EXPECT_EQ(resposta["chave_acesso"], emitidas[0]["chave"]);
    EXPECT_EQ(resposta["numero"], emitidas[0]["numero"]);
    EXPECT_EQ(resposta["erro"], nullptr);

    // Exactly one look-up by Id and then one POST: the look-up finding nothing is what lets the
    // DPS go.
    EXPECT_EQ(pedidos_nacionais(),
              (std::vector<std::string>{"GET /SefinNacional/dps/" + id_dps(), "POST /SefinNacional/nfse"}));
    // The stand-in verified the signature with xmlsec1 against its root: no refusal logged.
    for (const Json& pedido : nacional.controlar("/registro")) EXPECT_EQ(pedido["erro"], nullptr) << pedido["alvo"];

    // The platform sees only the data fetch by charge and the result report by nfse_id.
    EXPECT_EQ(pedidos_plataforma(),
              (std::vector<std::string>{"POST /api/v1/nfse/dps/" + COBRANCA, "PUT /api/v1/nfse/" + NOTA + "/resultado"}));
    // The raw report body has its keys sorted, unlike the command's reply, and carries numero as a
    // string.
    EXPECT_EQ(resultados()[0]["bruto"], R"({"chave_acesso":")" + resposta["chave_acesso"].get<std::string>() +
                                            R"(","numero":")" + resposta["numero"].get<std::string>() + R"(","ok":true})");
}

TEST_F(Emissao, ProblemsFoundBeforeTheNationalApiFailWithoutAReport) {
    struct Caso {
        std::string nome, cobranca;
        std::function<void(Json&)> mudar;  // the invoice data; none: the platform has none
        std::string frase;
    };
    // The first two ids fail on their shape and the third finds no data; the rest fail on the
    // invoice data. A missing field yields the phrase followed by the reader's message, a bad
    // nfse_id, series, number or competence yields the plain phrase, and a CNPJ unlike the
    // certificate's yields CERTIFICADO_DE_OUTRO_CNPJ.
    const Caso casos[] = {
        {"35 characters", COBRANCA.substr(1), nullptr, "Cobrança inválida."},
        {"a letter after F", COBRANCA.substr(1) + "g", nullptr, "Cobrança inválida."},
        {"no data for the charge", COBRANCA, nullptr, "Cobrança não encontrada."},
        {"no valores", COBRANCA, [](Json& d) { d.erase("valores"); }, "Resposta do painel inesperada: "},
        {"nfse_id of three letters", COBRANCA, [](Json& d) { d["nfse_id"] = "abc"; }, "Resposta do painel inesperada."},
        {"a series that would break the Id", COBRANCA, [](Json& d) { d["serie"] = "1\"/"; },
         "Resposta do painel inesperada."},
        {"a number that would change the look-up path", COBRANCA, [](Json& d) { d["ndps"] = "../42"; },
         "Resposta do painel inesperada."},
        // placed as received: a character the document may not take from the data, which for
        // some (a control character, U+FFFE) would leave it not XML at all
        {"a competence with U+0001", COBRANCA, [](Json& d) { d["competencia"] = "2026-03-10\u0001"; },
         "Resposta do painel inesperada."},
        {"a competence with U+FFFE", COBRANCA, [](Json& d) { d["competencia"] = "2026-03-10\uFFFE"; },
         "Resposta do painel inesperada."},
        {"a competence with a carriage return", COBRANCA, [](Json& d) { d["competencia"] = "2026-03-10\r"; },
         "Resposta do painel inesperada."},
        {"a series with U+FFFE", COBRANCA, [](Json& d) { d["serie"] = "1\uFFFE"; }, "Resposta do painel inesperada."},
        {"a number beyond U+00FF", COBRANCA, [](Json& d) { d["ndps"] = "4\u0100"; }, "Resposta do painel inesperada."},
        {"a certificate of another company", COBRANCA, [](Json& d) { d["prestador"]["cnpj"] = "11222333000181"; },
         std::string(CERTIFICADO_DE_OUTRO_CNPJ)},
    };
    for (const Caso& caso : casos) {
        // Cleared each round so that a case without mudar finds no data for the charge.
        plataforma("nfse", Json{{"dps", Json::object()}});
        if (caso.mudar) {
            Json dados = teste::dados_de_nota(NOTA);
            caso.mudar(dados);
            com_dados(dados);
        }
        const Json resposta = emitir(caso.cobranca);
        // A failure found here is a reply holding erro alone, without ok, chave_acesso or numero,
        // unlike a national refusal; starts_with lets the missing-field case carry the reader's
        // message after its phrase.
        ASSERT_TRUE(resposta.contains("erro") && resposta.size() == 1) << caso.nome << ": " << resposta.dump();
        EXPECT_TRUE(resposta["erro"].get<std::string>().starts_with(caso.frase)) << caso.nome << ": " << resposta;
    }
    EXPECT_EQ(resultados(), Json::array());
    EXPECT_EQ(pedidos_nacionais(), std::vector<std::string>());
    // A malformed charge never reached the platform.
    const auto pedidos = pedidos_plataforma();
    EXPECT_TRUE(std::ranges::all_of(pedidos, [](const std::string& p) { return p.ends_with(COBRANCA); }));
}

TEST_F(Emissao, WithoutAStoredCertificateNothingGoesToTheNationalApi) {
    // With the stored certificate removed, issuing fails with SEM_CERTIFICADO before any look-up,
    // and no report is sent.
    esquecer_certificado(pasta_dados_aplicativo());
    com_dados(teste::dados_de_nota(NOTA));
    EXPECT_EQ(emitir(), Json({{"erro", SEM_CERTIFICADO}}));
    EXPECT_EQ(pedidos_nacionais(), std::vector<std::string>());
    EXPECT_EQ(resultados(), Json::array());
}

TEST_F(Emissao, AKnownDpsIsReportedWithoutBeingSentAgain) {
    const std::string chave(50, '7');
    // Seeds a note already issued under this DPS Id, with a key of fifty 7s and number 321.
    nacional.controlar("/emitida", Json{{"id_dps", id_dps()}, {"chave", chave}, {"numero", "321"}});
    com_dados(teste::dados_de_nota(NOTA));
    EXPECT_EQ(emitir(), Json::parse(R"({"ok": true, "chave_acesso": ")" + chave + R"(", "numero": "321", "erro": null})"));
    // The look-up finds the note, a GET by its key supplies the number, and no POST follows.
    EXPECT_EQ(pedidos_nacionais(), (std::vector<std::string>{"GET /SefinNacional/dps/" + id_dps(),
                                                             "GET /SefinNacional/nfse/" + chave}));

    // The number cannot be read: the note is still issued, without it.
    nacional.controlar("/resposta", Json{{"caminho", "/nfse/" + chave}, {"status", 200}, {"json", {{"chaveAcesso", chave}}}});
    EXPECT_EQ(emitir(), Json::parse(R"({"ok": true, "chave_acesso": ")" + chave + R"(", "numero": null, "erro": null})"));
    // The second run's report is at index 1 and keeps numero as null.
    EXPECT_EQ(resultados()[1]["bruto"], R"({"chave_acesso":")" + chave + R"(","numero":null,"ok":true})");
    EXPECT_EQ(posts_de_dps(), 0);
}

TEST_F(Emissao, AFailedReportIsRetriedWithoutASecondNote) {
    com_dados(teste::dados_de_nota(NOTA));
    // The platform fails the result report once with 503, and its mensagem becomes the command's
    // error even though the note was issued.
    plataforma_responde("PUT", "/api/v1/nfse/" + NOTA + "/resultado", 503, R"({"mensagem": "Painel em manutenção."})");
    EXPECT_EQ(emitir(), Json({{"erro", "Painel em manutenção."}}));
    ASSERT_EQ(nacional.controlar("/emitidas").size(), 1u);

    // The platform answers the same invoice data again: the look-up finds the note.
    const Json segunda = emitir();
    EXPECT_EQ(segunda["ok"], true) << segunda.dump();
    EXPECT_EQ(segunda["chave_acesso"], nacional.controlar("/emitidas")[0]["chave"]);
    EXPECT_EQ(nacional.controlar("/emitidas").size(), 1u);
    // Over both runs there is still a single DPS POST, and only the report that succeeded is
    // stored.
    EXPECT_EQ(posts_de_dps(), 1);
    EXPECT_EQ(resultados().size(), 1u);
    EXPECT_EQ(resultados()[0]["corpo"]["chave_acesso"], segunda["chave_acesso"]);
}

TEST_F(Emissao, EveryNationalRefusalOrSilenceIsReportedAsNotIssued) {
    struct Caso {
        std::string nome;
        Json resposta;  // queued on POST /nfse
        std::string erro;
    };
    // Error items become "Codigo Descricao"; a 200 without an access key and a non-JSON 503 become
    // the status phrase; an answer delayed past the 1500 ms deadline becomes DEMOROU.
    const Caso casos[] = {
        {"400 with error items",
         Json::parse(R"({"status": 400, "json": {"erros": [{"Codigo": "E0001", "Descricao": "CNPJ inválido"}]}})"),
         "E0001 CNPJ inválido"},
        {"200 without an access key", Json::parse(R"({"status": 200, "json": {}})"), "O sistema nacional respondeu 200."},
        {"503 with a page", Json::parse(R"({"status": 503, "corpo": "<html>fora</html>", "tipo": "text/html"})"),
         "O sistema nacional respondeu 503."},
        {"no answer in time", Json::parse(R"({"status": 201, "json": {}, "atraso": 4})"), DEMOROU},
    };
    for (std::size_t i = 0; i < std::size(casos); ++i) {
        const Caso& caso = casos[i];
        // Clears queued answers so that one case's answer for POST /nfse does not serve the next.
        nacional.controlar("/respostas/limpar", Json::object());
        Json resposta = caso.resposta;
        resposta["caminho"] = "/nfse";
        resposta["metodo"] = "POST";
        nacional.controlar("/resposta", resposta);
        // A different ndps per case (100, 101, ...) gives each case its own DPS Id and its own
        // report at index i.
        com_dados(teste::dados_de_nota(NOTA, std::to_string(100 + i)));
        // The program's own deadline for the answers that must come; a short one only where the
        // silence is the case (a look-up it cuts short is dropped, and the DPS still goes).
        trocar_prazos(caso.erro == DEMOROU ? Prazos{.pedido_nacional = std::chrono::milliseconds(1500)} : Prazos{});
        EXPECT_EQ(emitir(), Json({{"ok", false}, {"chave_acesso", nullptr}, {"numero", nullptr}, {"erro", caso.erro}}))
            << caso.nome;
        // Restored right after the call, so the report and later rounds use the default deadlines.
        trocar_prazos(Prazos{});
        // Refusals are still reported to the platform, holding only erro and ok false.
        EXPECT_EQ(resultados()[i]["corpo"], Json({{"erro", caso.erro}, {"ok", false}})) << caso.nome;
    }
}

TEST_F(Emissao, ALookUpThatFailsInAnyWayStillSendsTheDps) {
    // A 500, a body that is not JSON, and a chaveAcesso that is not a string: none of them counts
    // as finding the note.
    const Json respostas[] = {
        Json::parse(R"({"status": 500, "json": {"chaveAcesso": "1"}})"),
        Json::parse(R"({"status": 200, "corpo": "chaveAcesso", "tipo": "text/plain"})"),
        Json::parse(R"({"status": 200, "json": {"chaveAcesso": 12345}})"),
    };
    for (std::size_t i = 0; i < std::size(respostas); ++i) {
        com_dados(teste::dados_de_nota(NOTA, std::to_string(200 + i)));
        Json resposta = respostas[i];
        // Each answer is queued on the look-up path for that round's ndps (200, 201, 202), so only
        // that round's look-up receives it.
        resposta["caminho"] = "/dps/" + montar_id_dps(std::get<DadosDps>(
                                            ler_dados_dps(teste::dados_de_nota(NOTA, std::to_string(200 + i)))));
        nacional.controlar("/resposta", resposta);
        emitir();
        // Each round adds one POST, so every failed look-up still led to sending the DPS.
        EXPECT_EQ(posts_de_dps(), static_cast<long>(i + 1)) << respostas[i].dump();
    }
}

}  // namespace
}  // namespace quintara
