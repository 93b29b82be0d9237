/*
 * Tests the functions that read replies from the national NFS-e system. extrair_numero_nfse takes
 * the note number from XML text. chave_acesso_da_resposta and numero_da_resposta read a JSON reply
 * whose nfseXmlGZipB64 holds the XML, made here by compactar_xml_base64. erro_resposta_nacional
 * turns error members into one sentence capped at 480 characters, with a fallback naming the HTTP
 * status. erro_conexao_nacional turns transport exceptions, even nested ones, into sentences. The
 * last test checks the key order and nulls of serializar_resultado_nfse.
 */
#include "nfse/respostas_nacionais.hpp"

#include "comum/cliente_http.hpp"
#include "comum/utf8.hpp"
#include "nfse/empacotamento.hpp"
#include "nfse/resultado_nfse.hpp"

#include <gtest/gtest.h>

#include <new>
#include <system_error>

namespace quintara {
namespace {

// The sentence expected for a time-out, at any depth of nesting.
const std::string DEMOROU =
    "O sistema nacional demorou para responder. Tente de novo em alguns minutos (a nota não sai duplicada).";

TEST(RespostasNacionais, NumberOfTheNote) {
    struct Caso {
        std::string xml;
        std::optional<std::string> numero;
    } casos[] = {
        {"<NFSe><nNFSe>123</nNFSe></NFSe>", "123"},
        {"<nNFSe> 123</nNFSe>", std::nullopt},
        {"<nNFSe>12a</nNFSe>", std::nullopt},
        {"<nNFSe>١٢</nNFSe>", std::nullopt},  // other scripts' digits are not ASCII digits
        {"<nNFSe></nNFSe>", ""},
        {"<nNFSe>7</nNFSe><nNFSe>8</nNFSe>", "7"},
        {"</nNFSe><nNFSe>9</nNFSe>", "9"},  // the end tag is looked for after the start tag
        {"<nNFSe>9", std::nullopt},
        {"<nNFSe >9</nNFSe>", std::nullopt},
        {"", std::nullopt},
    };
    // Only the exact tag "<nNFSe>" counts. The content must be ASCII digits, an empty content
    // gives "" rather than std::nullopt, and the first tag wins.
    for (const Caso& caso : casos) EXPECT_EQ(extrair_numero_nfse(caso.xml), caso.numero) << caso.xml;
}

TEST(RespostasNacionais, AccessKeyAndNumberOfAReply) {
    const Json corpo = {{"chaveAcesso", "k"}, {"nfseXmlGZipB64", compactar_xml_base64("<nNFSe>42</nNFSe>")}};
    EXPECT_EQ(chave_acesso_da_resposta(corpo), "k");
    EXPECT_EQ(numero_da_resposta(corpo), "42");
    EXPECT_EQ(chave_acesso_da_resposta(Json{{"chaveAcesso", ""}}), "");  // any length
    // A body that is not an object, a member of the wrong type, or an XML field that does not
    // decode gives std::nullopt from both readers.
    for (const Json& ruim : {Json(nullptr), Json::array({"k"}), Json{{"chaveAcesso", 5}}, Json{{"nfseXmlGZipB64", 1}},
                             Json{{"nfseXmlGZipB64", "não é base64"}}, Json{{"nfseXmlGZipB64", ""}}}) {
        EXPECT_EQ(chave_acesso_da_resposta(ruim), std::nullopt) << ruim.dump();
        EXPECT_EQ(numero_da_resposta(ruim), std::nullopt) << ruim.dump();
    }
}

TEST(RespostasNacionais, ErrorItems) {
    struct Caso {
        const char* nome;
        Json corpo;
        std::uint16_t status;
        std::string frase;
    } casos[] = {
        {"a list, an empty item skipped", Json::parse(R"({"erros": [{"Codigo": "X1", "Descricao": "primeiro"}, {}]})"),
         400, "X1 primeiro"},
        {"one item under erro", Json::parse(R"({"erro": {"codigo": "E1", "descricao": "", "complemento": "x"}})"), 400,
         "E1 (x)"},
        {"null erros is present and wins over Erros", Json::parse(R"({"erros": null, "Erros": [{"Codigo": "Z"}]})"),
         400, "O sistema nacional respondeu 400."},
        {"a code that is not a string", Json::parse(R"({"Erros": [{"codigo": 14, "Codigo": "C", "descricao": "falha"}]})"),
         422, "falha"},
        {"joined in order", Json::parse(R"({"Erro": [{"Codigo": "A"}, "texto", {"Descricao": " b "}, {"Complemento": "c"}]})"),
         400, "A; b; (c)"},
        {"white space around the whole", Json::parse(R"({"erros": [{"codigo": " ", "descricao": "d "}]})"), 400, "d"},
        {"no member", Json::parse(R"({"mensagem": "x"})"), 503, "O sistema nacional respondeu 503."},
        {"not JSON (null)", nullptr, 200, "O sistema nacional respondeu 200."},
        {"an empty list", Json::parse(R"({"erros": []})"), 500, "O sistema nacional respondeu 500."},
    };
    // The cases show the lookup rules. The first spelling present wins, even when it is null. A
    // non-string code is dropped without trying the other spelling. Complemento goes in
    // parentheses, items are joined with "; ", and the result is trimmed.
    for (const Caso& caso : casos) EXPECT_EQ(erro_resposta_nacional(caso.corpo, caso.status), caso.frase) << caso.nome;
}

TEST(RespostasNacionais, TheJoinedTextIsCutAt480Characters) {
    // "çã" pairs are two characters and four bytes: the cut counts characters.
    std::string longo;
    // 150 pairs give 300 characters in 600 bytes.
    for (int i = 0; i < 150; ++i) longo += "çã";
    const Json corpo = {{"erros", Json::array({Json{{"Codigo", longo}}, Json{{"Codigo", longo}}})}};
    const std::string frase = erro_resposta_nacional(corpo, 400);
    EXPECT_EQ(contar_caracteres(frase), 480u);
    // The second copy keeps 480 − 300 − 2 ("; ") = 178 characters, which is 356 bytes.
    EXPECT_EQ(frase, longo + "; " + longo.substr(0, (480 - 300 - 2) * 2));
    const Json exato = {{"erro", Json{{"Codigo", std::string(480, 'a')}}}};
    // Exactly 480 characters are kept whole.
    EXPECT_EQ(erro_resposta_nacional(exato, 400), std::string(480, 'a'));
}

TEST(RespostasNacionais, TimeOutAnywhereInTheChainOfCauses) {
    // Wraps `causa` inside a FalhaDeEnvio with std::throw_with_nested, so the time-out can only be
    // found by looking through nested exceptions.
    const auto aninhar = [](auto causa, const std::string& texto) -> std::string {
        try {
            try {
                throw causa;
            } catch (...) {
                std::throw_with_nested(FalhaDeEnvio(texto));
            }
        } catch (const std::exception& falha) {
            return erro_conexao_nacional(falha);
        }
        return {};
    };
    EXPECT_EQ(erro_conexao_nacional(TempoEsgotado("Operation timed out after 45000 milliseconds")), DEMOROU);
    EXPECT_EQ(aninhar(TempoEsgotado("x"), "por fora"), DEMOROU);
    EXPECT_EQ(aninhar(std::system_error(std::make_error_code(std::errc::timed_out)), "por fora"), DEMOROU);
    // With no time-out in the chain, the outer message follows the fixed prefix.
    EXPECT_EQ(aninhar(std::runtime_error("recusou"), "Could not connect"),
              "Sem conexão com o sistema nacional da NFS-e: Could not connect");
    EXPECT_EQ(erro_conexao_nacional(FalhaDeEnvio("SSL certificate problem")),
              "Sem conexão com o sistema nacional da NFS-e: SSL certificate problem");
    // Memory that ran out before any reply is told in words, not as the library's class name.
    EXPECT_EQ(erro_conexao_nacional(std::bad_alloc()),
              "Sem conexão com o sistema nacional da NFS-e: Faltou memória para concluir a tarefa. Feche outros "
              "programas e tente de novo.");
}

TEST(ResultadoNfse, KeysInOrderAndNulls) {
    EXPECT_EQ(serializar_resultado_nfse({.ok = true, .chave_acesso = "1", .numero = std::nullopt, .erro = std::nullopt})
                  .dump(),
              R"({"ok":true,"chave_acesso":"1","numero":null,"erro":null})");
    EXPECT_EQ(serializar_resultado_nfse({.ok = false, .chave_acesso = {}, .numero = {}, .erro = "falhou"}).dump(),
              R"({"ok":false,"chave_acesso":null,"numero":null,"erro":"falhou"})");
}

}  // namespace
}  // namespace quintara
