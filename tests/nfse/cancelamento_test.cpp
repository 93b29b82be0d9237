/*
 * Tests the nfse_cancelar command against the fake platform and national API servers from
 * teste::ComNfse. The command checks its arguments, fetches the note from the platform, builds and
 * signs a cancellation event, posts it to the national API and then marks the note as cancelled on
 * the platform. Each server logs the requests it got, so tests also prove which requests never
 * happen after a failed check. The fixture constructor registers one issued note nationally and
 * one matching platform note before each test.
 */
#include "nfse/cancelamento.hpp"

#include "comandos.hpp"
#include "comandos_nfse_no_teste.hpp"
#include "comum/cliente_http.hpp"
#include "nfse/certificado_guardado.hpp"

#include <gtest/gtest.h>

namespace quintara {
namespace {

using teste::json_de;

// libcurl must start before any thread does.
const bool http_iniciado = (iniciar_http(), true);

// A 36-character note id, and an access key of exactly 50 digits, the length a note's key must
// have.
const std::string NOTA = "0b7c6a52-7d1e-4f55-9a3e-2f6c1d8e9b10";
const std::string CHAVE = "23044001234567800019500000000000000000000000000001";
const std::string JUSTIFICATIVA = "Serviço cobrado em duplicidade";
const std::string INVALIDOS = "Dados do cancelamento inválidos.";

class Cancelamento : public teste::ComNfse {
protected:
    Cancelamento() {
        // The fake national API learns of an issued note with this key, so it has a note to attach
        // the cancellation event to.
        nacional.controlar("/emitida", Json{{"id_dps", "DPS1"}, {"chave", CHAVE}, {"numero", "9"}});
        com_nota(Json{{"chave_acesso", CHAVE}, {"cnpj", teste::CNPJ_EMPRESA}, {"ambiente", 2}});
    }
    // Replaces the platform's whole note map with this single note.
    void com_nota(const Json& nota) { plataforma("nfse", Json{{"notas", {{NOTA, nota}}}}); }
    Json cancelar(const Json& argumentos) {
        return json_de(teste::executar(nfse_cancelar, "nfse_cancelar", argumentos));
    }
    Json cancelar(const std::string& justificativa = JUSTIFICATIVA, int motivo = 1, const std::string& nota = NOTA) {
        return cancelar(Json{{"nota", nota}, {"motivo", motivo}, {"justificativa", justificativa}});
    }
    Json canceladas() { return plataforma("nfse")["canceladas"]; }
    // The event the national API registered last, as it was unpacked there.
    std::string evento() { return nacional.controlar("/registro").back()["documento"].get<std::string>(); }
};

TEST_F(Cancelamento, AnAcceptedEventIsSignedRegisteredAndThePlatformTold) {
    // Spaces and the line break around the justification are trimmed, because xMotivo below holds
    // it exactly. numero stays null for a cancellation.
    EXPECT_EQ(cancelar("   " + JUSTIFICATIVA + "\n"),
              Json::parse(R"({"ok": true, "chave_acesso": ")" + CHAVE + R"(", "numero": null, "erro": null})"));
    EXPECT_EQ(pedidos_plataforma(),
              (std::vector<std::string>{"GET /api/v1/nfse/" + NOTA, "PUT /api/v1/nfse/" + NOTA + "/cancelada"}));
    EXPECT_EQ(canceladas(), Json::array({NOTA}));
    EXPECT_EQ(pedidos_nacionais(), (std::vector<std::string>{"POST /SefinNacional/nfse/" + CHAVE + "/eventos"}));
    const Json registro = nacional.controlar("/registro");
    // A null erro in the national log means the fake server accepted the signed event.
    EXPECT_EQ(registro[0]["erro"], nullptr);  // xmlsec1 verified the signature there
    // The national side now holds exactly one event for the note.
    EXPECT_EQ(nacional.controlar("/emitidas")[0]["eventos"], Json::array({"PRE" + CHAVE + "101101"}));
    const std::string xml = evento();
    EXPECT_NE(xml.find("<tpAmb>2</tpAmb>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<CNPJAutor>12345678000195</CNPJAutor><chNFSe>" + CHAVE + "</chNFSe>"), std::string::npos);
    EXPECT_NE(xml.find("<cMotivo>1</cMotivo><xMotivo>" + JUSTIFICATIVA + "</xMotivo>"), std::string::npos);
}

TEST_F(Cancelamento, DataChecksComeBeforeAnyRequest) {
    const struct {
        std::string nome;
        Json argumentos;
        std::string frase;
    } casos[] = {
        {"motivo 3", {{"nota", NOTA}, {"motivo", 3}, {"justificativa", JUSTIFICATIVA}}, INVALIDOS},
        {"14 characters", {{"nota", NOTA}, {"motivo", 2}, {"justificativa", "Cobrança dupla"}}, INVALIDOS},
        {"14 letters padded with spaces", {{"nota", NOTA}, {"motivo", 9}, {"justificativa", "  abcdefghijklmn  "}},
         INVALIDOS},
        {"a note id of 35", {{"nota", NOTA.substr(1)}, {"motivo", 1}, {"justificativa", JUSTIFICATIVA}}, INVALIDOS},
        {"motivo 300", {{"nota", NOTA}, {"motivo", 300}, {"justificativa", JUSTIFICATIVA}},
         "invalid args `motivo` for command `nfse_cancelar`: "},
        {"motivo -1", {{"nota", NOTA}, {"motivo", -1}, {"justificativa", JUSTIFICATIVA}},
         "invalid args `motivo` for command `nfse_cancelar`: "},
    };
    for (const auto& caso : casos) {
        const Json resposta = cancelar(caso.argumentos);
        // A refusal is an object whose only key is erro.
        ASSERT_TRUE(resposta.contains("erro") && resposta.size() == 1) << caso.nome;
        EXPECT_TRUE(resposta["erro"].get<std::string>().starts_with(caso.frase)) << caso.nome << ": " << resposta;
    }
    // No request reaches either server on any of these refusals.
    EXPECT_EQ(pedidos_plataforma(), std::vector<std::string>());
    EXPECT_EQ(pedidos_nacionais(), std::vector<std::string>());
}

TEST_F(Cancelamento, FifteenCharactersAreCountedNotBytesAndAnUppercaseIdIsKept) {
    const std::string maiusculas = "0B7C6A52-7D1E-4F55-9A3E-2F6C1D8E9B10";
    plataforma("nfse", Json{{"notas", {{maiusculas, {{"chave_acesso", CHAVE}, {"cnpj", teste::CNPJ_EMPRESA}}}}}});
    // 15 characters, 19 bytes; the control characters are dropped from the event but still count.
    const std::string quinze = "ação à vista çé";
    EXPECT_EQ(cancelar(quinze, 2, maiusculas)["ok"], true);
    // Fifteen control characters pass the length check, but none reaches the event, so xMotivo is
    // empty.
    EXPECT_EQ(cancelar(std::string(15, '\x01'), 9, maiusculas)["ok"], true);
    EXPECT_NE(evento().find("<cMotivo>9</cMotivo><xMotivo></xMotivo>"), std::string::npos) << evento();
    // Both cancellations are recorded under the uppercase id as sent.
    EXPECT_EQ(canceladas(), Json::array({maiusculas, maiusculas}));
}

TEST_F(Cancelamento, ANoteWithoutAFiftyDigitKeyIsRefused) {
    // Refused notes: key missing, not a string, 49 digits, 49 digits padded to 50 with a space,
    // and 51 digits.
    const Json notas[] = {
        {{"cnpj", teste::CNPJ_EMPRESA}},
        {{"chave_acesso", 12345}},
        {{"chave_acesso", CHAVE.substr(1)}},
        {{"chave_acesso", " " + CHAVE.substr(1)}},
        {{"chave_acesso", CHAVE + "0"}},
    };
    for (const Json& nota : notas) {
        com_nota(nota);
        EXPECT_EQ(cancelar(), Json({{"erro", "Essa nota não tem chave de acesso."}})) << nota.dump();
    }
    EXPECT_EQ(pedidos_nacionais(), std::vector<std::string>());
}

TEST_F(Cancelamento, TheEnvironmentIsANonNegativeIntegerElseRestricted) {
    const struct {
        Json ambiente;
        std::string tp_amb;
    } casos[] = {{1, "1"}, {257, "1"}, {0, "0"}, {"1", "2"}, {-1, "2"}, {1.5, "2"}, {nullptr, "2"}};
    for (const auto& caso : casos) {
        com_nota(Json{{"chave_acesso", CHAVE}, {"cnpj", teste::CNPJ_EMPRESA}, {"ambiente", caso.ambiente}});
        EXPECT_EQ(cancelar()["ok"], true) << caso.ambiente;
        EXPECT_NE(evento().find("<tpAmb>" + caso.tp_amb + "</tpAmb>"), std::string::npos) << caso.ambiente;
    }
}

TEST_F(Cancelamento, ANationalRefusalIsAnsweredAndThePlatformNotTold) {
    // The national event endpoint is made to answer 503 with an HTML body. The command reports
    // only the status.
    nacional.controlar("/resposta", Json{{"caminho", "/nfse/" + CHAVE + "/eventos"}, {"status", 503},
                                         {"corpo", "<html>manutenção</html>"}, {"tipo", "text/html"}});
    EXPECT_EQ(cancelar(), Json::parse(R"({"ok": false, "chave_acesso": null, "numero": null,
                                           "erro": "O sistema nacional respondeu 503."})"));
    EXPECT_EQ(canceladas(), Json::array());
    EXPECT_EQ(pedidos_plataforma(), std::vector<std::string>{"GET /api/v1/nfse/" + NOTA});
}

TEST_F(Cancelamento, FailuresAroundTheEventAreSentences) {
    // The platform cannot be told after the national API accepted the event.
    plataforma_responde("PUT", "/api/v1/nfse/" + NOTA + "/cancelada", 500, R"({"mensagem": "Erro interno."})");
    EXPECT_EQ(cancelar(), Json({{"erro", "Erro interno."}}));
    // The event stays registered nationally even though the platform was not updated.
    EXPECT_EQ(nacional.controlar("/emitidas")[0]["eventos"].size(), 1u);
    EXPECT_EQ(canceladas(), Json::array());

    // Another company's certificate, then none: nothing reaches the national API.
    com_nota(Json{{"chave_acesso", CHAVE}, {"cnpj", "11.222.333/0001-81"}});
    // The note's CNPJ differs from the stored certificate's. Then the certificate is forgotten
    // altogether. Neither attempt adds a national request, so the count stays at the one from the
    // first call.
    EXPECT_EQ(cancelar(), Json({{"erro", CERTIFICADO_DE_OUTRO_CNPJ}}));
    esquecer_certificado(pasta_dados_aplicativo());
    EXPECT_EQ(cancelar(), Json({{"erro", SEM_CERTIFICADO}}));
    EXPECT_EQ(pedidos_nacionais().size(), 1u);

    // A note the platform does not know.
    plataforma("nfse", Json{{"notas", Json::object()}});
    // A note id the platform does not know yields an error string whose wording the test leaves
    // open.
    EXPECT_EQ(cancelar(JUSTIFICATIVA, 1, "aaaaaaaa-7d1e-4f55-9a3e-2f6c1d8e9b10")["erro"].is_string(), true);
}

}  // namespace
}  // namespace quintara
