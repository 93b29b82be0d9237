/*
 * Exercises ClienteNfse over mutual TLS against teste::NacionalNoTeste, a local server started per
 * test. The fixture makes a client from the server folder's key and two-certificate chain. After
 * the calls, each test asks the server through controlar("/registro") what reached it: method,
 * target, headers, base64 body and the client chain presented. controlar also scripts replies
 * (/resposta), makes the server certificate untrusted (/servidor) and lists the notes it issued
 * (/emitidas). Shortened Prazos set by a test are reset by the fixture's destructor.
 */
#include "nfse/cliente_nfse.hpp"

#include "apoio.hpp"
#include "comum/base64.hpp"
#include "comum/caixa.hpp"
#include "comum/identidade.hpp"
#include "comum/prazos.hpp"
#include "nacional_no_teste.hpp"
#include "nfse/empacotamento.hpp"
#include "nfse/enderecos_nacionais.hpp"
#include "nfse/respostas_nacionais.hpp"

#include <gtest/gtest.h>

namespace quintara {
namespace {

using teste::CertificadosPem;
using teste::ChavePem;

const std::string ID_DPS = "DPS230440021234567800019500001000000000000042";
const std::string ESPACO = "http://www.sped.fazenda.gov.br/nfse";
// The exact sentence the client returns when the total request deadline runs out.
const std::string DEMOROU =
    "O sistema nacional demorou para responder. Tente de novo em alguns minutos (a nota não sai duplicada).";

// libcurl must start before any thread does.
const bool http_iniciado = (iniciar_http(), true);

class ClienteNacional : public ::testing::Test {
protected:
    // The key and chain files live in the server's folder, which is why `nacional` is declared
    // before `chave` and `cadeia` and so constructed first.
    ClienteNacional()
        : chave(nacional.pasta() / "cliente.key"),
          cadeia({nacional.pasta() / "cliente.pem", nacional.pasta() / "intermediaria.pem"}) {
        // Points the client at the local server's base and trusts its raiz.pem instead of the
        // published roots.
        usar_api_nacional_de_teste(nacional.base(), nacional.pasta() / "raiz.pem");
    }
    // Restores default deadlines so one test's shortened limit does not carry into the next.
    ~ClienteNacional() override { trocar_prazos(Prazos{}); }

    // Turns a creation error into an exception so a bad fixture stops the test at once.
    ClienteNfse cliente() {
        auto criado = criar_cliente_nfse(chave.chave, cadeia.cadeia);
        if (auto* erro = std::get_if<std::string>(&criado)) throw std::runtime_error(*erro);
        return std::move(std::get<ClienteNfse>(criado));
    }

    // A transport failure (the string alternative) throws with the reason, and a test meant to get
    // an HTTP reply fails plainly.
    static RespostaNacional resposta(ResultadoNacional resultado) {
        if (auto* erro = std::get_if<std::string>(&resultado)) throw std::runtime_error("sem resposta: " + *erro);
        return std::get<RespostaNacional>(std::move(resultado));
    }

    // Every value of the header `nome` (any letter case) as received, joined with "|".
    static std::string cabecalho(const Json& pedido, const std::string& nome) {
        // Returns an empty string when the header was not sent, which the GET test uses to assert
        // there is no Content-Type.
        std::string valores;
        for (const Json& par : pedido.at("cabecalhos")) {
            // Header names compare case-insensitively in ASCII, as HTTP header names do.
            if (!iguais_sem_caixa_ascii(par[0].get<std::string>(), nome)) continue;
            valores += (valores.empty() ? "" : "|") + par[1].get<std::string>();
        }
        return valores;
    }

    // The server records request bodies in base64, so they are decoded back to raw text for exact
    // comparison.
    static std::string corpo_do_pedido(const Json& pedido) {
        const auto bytes = decodificar_base64(pedido.at("corpo").get<std::string>());
        return {bytes->begin(), bytes->end()};
    }

    // A minimal DPS with tpAmb 2, signed over infDPS with the server folder's keys by xmlsec.
    std::string dps_assinada(const std::string& id) {
        return teste::assinar_com_xmlsec("<DPS xmlns=\"" + ESPACO + "\" versao=\"1.01\"><infDPS Id=\"" + id +
                                             "\"><tpAmb>2</tpAmb></infDPS>" + teste::modelo_de_assinatura(id) + "</DPS>",
                                         "infDPS", nacional.pasta());
    }

    teste::NacionalNoTeste nacional;
    ChavePem chave;
    CertificadosPem cadeia;
};

TEST_F(ClienteNacional, PresentsTheChainInItsOrderWithItsHeaders) {
    auto cliente_nfse = cliente();
    const RespostaNacional r = resposta(cliente_nfse.consultar_dps(2, ID_DPS));
    EXPECT_EQ(r.status, 404);
    // The error sentence is built from the server's 404 body as code plus description.
    EXPECT_EQ(erro_resposta_nacional(r.corpo, r.status), "E404 DPS não encontrada.");

    const Json registro = nacional.controlar("/registro");
    ASSERT_EQ(registro.size(), 1u);
    const Json& pedido = registro[0];
    EXPECT_EQ(pedido["metodo"], "GET");
    EXPECT_EQ(pedido["alvo"], "/SefinNacional/dps/" + ID_DPS);
    // The chain must be presented leaf first, then the intermediate, the order in which `cadeia`
    // lists them.
    EXPECT_EQ(pedido["cadeia"], Json::array({teste::ler_arquivo(nacional.pasta() / "cliente.pem"),
                                             teste::ler_arquivo(nacional.pasta() / "intermediaria.pem")}));
    EXPECT_EQ(cabecalho(pedido, "Accept"), "application/json");
    EXPECT_EQ(cabecalho(pedido, "User-Agent"), identidade().agente_usuario);
    EXPECT_EQ(cabecalho(pedido, "Content-Type"), "");
}

TEST_F(ClienteNacional, IssuesASignedDpsAndReadsItBackThenRegistersAnEvent) {
    auto cliente_nfse = cliente();
    ASSERT_EQ(resposta(cliente_nfse.consultar_dps(2, ID_DPS)).status, 404);
    const std::string compactada = compactar_xml_base64(dps_assinada(ID_DPS));
    const RespostaNacional emitida = resposta(cliente_nfse.emitir_dps(2, compactada));
    ASSERT_EQ(emitida.status, 201) << emitida.corpo.dump();
    // The access key read from the 201 reply addresses every later call on this note.
    const auto chave_acesso = chave_acesso_da_resposta(emitida.corpo);
    ASSERT_TRUE(chave_acesso);
    EXPECT_EQ(numero_da_resposta(emitida.corpo), "1");

    // Index 1, because index 0 is the look-up that got 404.
    const Json post = nacional.controlar("/registro")[1];
    EXPECT_EQ(post["alvo"], "/SefinNacional/nfse");
    // The body is exactly one JSON field holding the gzip-and-base64 text, with nothing added.
    EXPECT_EQ(corpo_do_pedido(post), R"({"dpsXmlGZipB64":")" + compactada + "\"}");
    EXPECT_EQ(cabecalho(post, "Content-Type"), "application/json");
    EXPECT_EQ(cabecalho(post, "Accept"), "application/json");

    // The look-up now finds it, and the note by its key carries the number.
    const RespostaNacional achada = resposta(cliente_nfse.consultar_dps(2, ID_DPS));
    EXPECT_EQ(achada.status, 200);
    EXPECT_EQ(chave_acesso_da_resposta(achada.corpo), chave_acesso);
    EXPECT_EQ(numero_da_resposta(resposta(cliente_nfse.consultar_nfse(2, *chave_acesso)).corpo), "1");

    // The event Id is "PRE" + access key + "101101", and the same string is what the server lists
    // under the note's events.
    const std::string id_evento = "PRE" + *chave_acesso + "101101";
    const std::string evento = teste::assinar_com_xmlsec(
        "<pedRegEvento xmlns=\"" + ESPACO + "\" versao=\"1.01\"><infPedReg Id=\"" + id_evento + "\"><chNFSe>" +
            *chave_acesso + "</chNFSe></infPedReg>" + teste::modelo_de_assinatura(id_evento) + "</pedRegEvento>",
        "infPedReg", nacional.pasta());
    const RespostaNacional registrado =
        resposta(cliente_nfse.registrar_evento(2, *chave_acesso, compactar_xml_base64(evento)));
    EXPECT_EQ(registrado.status, 201) << registrado.corpo.dump();
    const Json ultimo = nacional.controlar("/registro").back();
    EXPECT_EQ(ultimo["alvo"], "/SefinNacional/nfse/" + *chave_acesso + "/eventos");
    EXPECT_TRUE(corpo_do_pedido(ultimo).starts_with(R"({"pedidoRegistroEventoXmlGZipB64":")"));
    // The server attached the event to the only note issued in this test.
    EXPECT_EQ(nacional.controlar("/emitidas")[0]["eventos"], Json::array({id_evento}));
}

// Each path argument is one percent-encoded segment: '/' becomes %2F, ' ' %20, '?' %3F, '#' %23,
// and é its UTF-8 bytes %C3%A9. Dots are encoded too, so "../x" becomes %2E%2E%2Fx and cannot
// climb the path.
TEST_F(ClienteNacional, PathSegmentsArePercentEncoded) {
    auto cliente_nfse = cliente();
    resposta(cliente_nfse.consultar_dps(2, "a/b c?d#é"));
    resposta(cliente_nfse.consultar_nfse(1, "../x"));
    const Json registro = nacional.controlar("/registro");
    EXPECT_EQ(registro[0]["alvo"], "/SefinNacional/dps/a%2Fb%20c%3Fd%23%C3%A9");
    EXPECT_EQ(registro[1]["alvo"], "/SefinNacional/nfse/%2E%2E%2Fx");
}

TEST_F(ClienteNacional, RefusalsAndPagesThatAreNotJson) {
    // "vezes": 1 limits this reply to one request; after that the 503 HTML reply below applies.
    nacional.controlar("/resposta", Json{{"caminho", "/nfse"},
                                         {"status", 400},
                                         {"json", Json::parse(R"({"erros": [{"Codigo": "E0008",
                                             "Descricao": "Data inválida", "Complemento": "dhEmi"}]})")},
                                         {"vezes", 1}});
    nacional.controlar("/resposta", Json{{"caminho", "/nfse"}, {"status", 503}, {"corpo", "<html>fora</html>"},
                                         {"tipo", "text/html"}});
    auto cliente_nfse = cliente();
    const RespostaNacional recusada = resposta(cliente_nfse.emitir_dps(2, "x"));
    // A JSON refusal is rendered as code, description and, in parentheses, the complement.
    EXPECT_EQ(erro_resposta_nacional(recusada.corpo, recusada.status), "E0008 Data inválida (dhEmi)");
    const RespostaNacional fora = resposta(cliente_nfse.emitir_dps(2, "x"));
    EXPECT_EQ(fora.status, 503);
    // A body that is not JSON comes back as null, and the message falls back to the status alone.
    EXPECT_TRUE(fora.corpo.is_null());
    EXPECT_EQ(erro_resposta_nacional(fora.corpo, fora.status), "O sistema nacional respondeu 503.");
}

TEST_F(ClienteNacional, AServerCertificateNobodyTrustsGetsNoRequestThrough) {
    // The server now presents a certificate outside the trusted root, so the TLS handshake must
    // fail.
    nacional.controlar("/servidor", Json{{"confiavel", false}});
    auto cliente_nfse = cliente();
    const ResultadoNacional resultado = cliente_nfse.consultar_dps(2, ID_DPS);
    ASSERT_TRUE(std::holds_alternative<std::string>(resultado));
    EXPECT_TRUE(std::get<std::string>(resultado).starts_with("Sem conexão com o sistema nacional da NFS-e: "))
        << std::get<std::string>(resultado);
    // An empty log proves no HTTP request was sent over the rejected connection.
    EXPECT_EQ(nacional.controlar("/registro"), Json::array());
}

TEST_F(ClienteNacional, TheTotalTimeOutGivesItsSentence) {
    Prazos curtos;
    curtos.pedido_nacional = std::chrono::milliseconds(800);
    trocar_prazos(curtos);
    // The server delays replies on this path, and the 800 ms total deadline set above ends the
    // request first.
    nacional.controlar("/resposta", Json{{"caminho", "/dps/" + ID_DPS}, {"atraso", 3}});
    auto cliente_nfse = cliente();
    EXPECT_EQ(std::get<std::string>(cliente_nfse.consultar_dps(2, ID_DPS)), DEMOROU);
}

// A client whose key and chain do not belong together is rejected by criar_cliente_nfse before any
// connection.
TEST_F(ClienteNacional, AKeyThatIsNotTheCertificatesIsRefusedWhenTheClientIsMade) {
    const ChavePem outra(nacional.pasta() / "intrusa.key");
    const std::string pem_da_chave = teste::ler_arquivo(nacional.pasta() / "intrusa.key");
    // Takes 40 characters after the PEM header line, so the check below can prove that error
    // messages never echo key material.
    const std::string trecho_da_chave = pem_da_chave.substr(pem_da_chave.find('\n') + 1, 40);
    struct Caso {
        const char* nome;
        EVP_PKEY* chave;
        std::vector<X509*> certificados;
    } casos[] = {
        {"another company's key", outra.chave, cadeia.cadeia},
        {"the chain in the wrong order", chave.chave, {cadeia.cadeia[1], cadeia.cadeia[0]}},
        {"no certificate", chave.chave, {}},
        {"no key", nullptr, cadeia.cadeia},
    };
    for (const Caso& caso : casos) {
        const auto criado = criar_cliente_nfse(caso.chave, caso.certificados);
        ASSERT_TRUE(std::holds_alternative<std::string>(criado)) << caso.nome;
        const std::string& erro = std::get<std::string>(criado);
        EXPECT_TRUE(erro.starts_with("Certificado não serve para a conexão: ")) << caso.nome << ": " << erro;
        // Each error must add a reason after the fixed prefix.
        EXPECT_GT(erro.size(), std::string("Certificado não serve para a conexão: ").size()) << caso.nome;
        EXPECT_EQ(erro.find(trecho_da_chave), std::string::npos) << caso.nome;
    }
    // None of the rejected creations reached the server.
    EXPECT_EQ(nacional.controlar("/registro"), Json::array());
}

// Ambiente 1 maps to the production base; 0, 2, 3 and 255 all get the restricted production base,
// so only 1 reaches production.
TEST(EnderecosNacionais, ProductionOnlyForAmbiente1) {
    EXPECT_EQ(base_nacional_publicada(1), "https://sefin.nfse.gov.br/SefinNacional");
    for (const int ambiente : {0, 2, 3, 255}) {
        EXPECT_EQ(base_nacional_publicada(static_cast<std::uint8_t>(ambiente)), "https://sefin.producaorestrita.nfse.gov.br/SefinNacional");
    }
}

}  // namespace
}  // namespace quintara
