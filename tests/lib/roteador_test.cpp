/*
 * Checks the command router against a table of every command name, its kind (sync or async) and
 * its argument keys with their expected types. Each test walks TABELA and sends requests through
 * rotear_comando, comparing failures as exact sentences. A missing key, a wrong type, a bytes
 * payload or a non-object body fails with invalid args naming the offending key. Valid arguments,
 * extra keys and optional keys left out never produce an argument error. valido and invalidos
 * supply, per argument type, one accepted value and the refused values with the reader's reason;
 * the last tests cover concurrent async replies and Respondedor's single send.
 */
#include "apoio.hpp"

#include "comum/erro.hpp"
#include "comum/json.hpp"
#include "lib/roteador.hpp"

#include <gtest/gtest.h>

#include <future>
#include <set>

namespace quintara {
namespace {

// The command table as the front end knows it: name, kind and argument keys with their kinds.
enum Tipo { T, OPC, FLAG, FLAG_OPC, NUM, VALOR, PEDIDO };
// One argument: its key and the type the router must enforce for it.
struct Arg {
    const char* chave;
    Tipo tipo;
};
// One command row. assincrono chooses which TipoComando tipo_do_comando must report for that name.
struct Esperado {
    const char* nome;
    bool assincrono;
    std::vector<Arg> args;
};

// Fifty-eight rows. Within a row, keys are listed in the order the router must check them, which
// the missing-key and bytes-payload tests rely on.
const std::vector<Esperado> TABELA = {
    {"estado", false, {}},
    {"protecao_disco", false, {}},
    {"definir_avisos", false, {{"ligado", FLAG}}},
    {"documentos", false, {{"pasta", T}}},
    {"pacientes_cofre", false, {}},
    {"versoes", false, {{"caminho", T}}},
    {"ler_documento", false, {{"caminho", T}}},
    {"ler_versao", false, {{"caminho", T}, {"id", T}}},
    {"encerrar_paciente", true, {{"caminho", T}, {"encerrar", FLAG}}},
    {"janela_aberta", false, {{"caminho", T}}},
    {"definir_profissional", false, {{"id", OPC}}},
    {"ligar_paciente", false, {{"pasta", T}, {"pacienteId", OPC}}},
    {"abrir_painel", false, {{"tela", T}}},
    {"ler_pdf", false, {{"caminho", T}}},
    {"trancar_agora", true, {}},
    {"criar_paciente", false, {{"nome", T}, {"pacienteId", OPC}}},
    {"novo_documento", false, {{"pasta", T}, {"titulo", T}}},
    {"salvar_documento", false, {{"caminho", T}, {"conteudo", T}, {"guardarVersao", FLAG_OPC}}},
    {"apagar_documento", true, {{"caminho", T}}},
    {"apagar_pasta", false, {{"pasta", T}}},
    {"renomear_documento", true, {{"caminho", T}, {"titulo", T}}},
    {"mostrar_na_pasta", false, {{"caminho", T}}},
    {"sessoes", false, {{"pasta", T}}},
    {"nova_sessao", false, {{"pasta", T}, {"data", OPC}}},
    {"nota_da_sessao", false, {{"sessao", T}, {"tipo", T}}},
    {"apagar_sessao", false, {{"sessao", T}}},
    {"ler_imagem", false, {{"caminho", T}}},
    {"colar_imagem", false, {}},
    {"copiar_modelo", false, {{"id", T}}},
    {"novo_modelo", false, {{"titulo", T}, {"texto", OPC}}},
    {"escolher_pasta", true, {}},
    {"definir_servidor", true, {{"url", T}}},
    {"abrir_janela", true, {{"caminho", T}}},
    {"abrir_janela_painel", true, {}},
    {"abrir_com_codigo", true, {{"codigo", T}, {"novaSenha", T}}},
    {"trocar_senha", true, {{"atual", T}, {"nova", T}}},
    {"proteger_com_senha", true, {{"senha", T}}},
    {"abrir_cofre", true, {{"senha", T}}},
    {"remover_senha", true, {{"senha", T}}},
    {"buscar", true, {{"termo", T}}},
    {"importar_imagens", true, {{"destino", T}}},
    {"modelos", true, {}},
    {"novo_de_modelo", true, {{"pasta", T}, {"modeloId", T}}},
    {"dados_para_completar", true, {{"caminho", T}}},
    {"entrar", true, {}},
    {"sair", true, {}},
    {"eu", true, {}},
    {"pacientes_painel", true, {}},
    {"profissionais_painel", true, {}},
    {"ficha_paciente", true, {{"id", T}}},
    {"salvar_ficha_paciente", true, {{"id", T}, {"dados", VALOR}}},
    {"painel_http", true, {{"pedido", PEDIDO}}},
    {"painel_salvar_arquivo", true, {{"nome", T}, {"corpo", T}}},
    {"nfse_certificado", true, {}},
    {"nfse_escolher_certificado", true, {{"senha", T}}},
    {"nfse_esquecer_certificado", true, {}},
    {"nfse_emitir", true, {{"cobranca", T}}},
    {"nfse_cancelar", true, {{"nota", T}, {"motivo", NUM}, {"justificativa", T}}},
};

// A valid value of each kind; for each kind, values that must be refused (null included where
// null is not accepted) with the reader's reason.
Json valido(Tipo tipo) {
    // By the tests below, the kinds are: T is required text. OPC is text that may be absent or
    // null. FLAG is a required boolean, and FLAG_OPC is a boolean that may be absent but not null.
    // NUM is a u8, VALOR is any JSON value, and PEDIDO is an object with metodo and caminho.
    switch (tipo) {
        case T:
        case OPC: return "x";
        case FLAG:
        case FLAG_OPC: return false;
        case NUM: return 7;
        case VALOR: return Json::object();
        case PEDIDO: return Json{{"metodo", "GET"}, {"caminho", "/api/v1/x"}};
    }
    return nullptr;
}

std::vector<std::pair<Json, std::string>> invalidos(Tipo tipo) {
    switch (tipo) {
        case T:
            return {{nullptr, "invalid type: null, expected a string"},
                    {7, "invalid type: integer `7`, expected a string"},
                    {true, "invalid type: boolean `true`, expected a string"}};
        // OPC refuses only a number, because an absent key and null are both accepted.
        case OPC: return {{7, "invalid type: integer `7`, expected a string"}};
        case FLAG:
        case FLAG_OPC:
            return {{nullptr, "invalid type: null, expected a boolean"},
                    {"true", "invalid type: string \"true\", expected a boolean"},
                    {1, "invalid type: integer `1`, expected a boolean"}};
        // The u8 range is 0 to 255, so 256 and -1 are refused as values. -0 read strictly keeps
        // its floating form and is refused as a float rather than taken as 0.
        case NUM:
            return {{nullptr, "invalid type: null, expected u8"},
                    {256, "invalid value: integer `256`, expected u8"},
                    {-1, "invalid value: integer `-1`, expected u8"},
                    {*ler_json_estrito("-0"), "invalid type: floating point `-0.0`, expected u8"},
                    {1.5, "invalid type: floating point `1.5`, expected u8"},
                    {"7", "invalid type: string \"7\", expected u8"}};
        // Any JSON value, null included, is accepted, so there is nothing to refuse.
        case VALOR: return {};
        case PEDIDO:
            // A missing caminho is reported as a missing field, and a non-string corpo is reported
            // with the field's own type message.
            return {{nullptr, "invalid type: null, expected struct Pedido"},
                    {Json{{"metodo", "GET"}}, "missing field `caminho`"},
                    {Json{{"metodo", "GET"}, {"caminho", "/x"}, {"corpo", 3}},
                     "invalid type: integer `3`, expected a string"}};
    }
    return {};
}

class RoteadorTest : public teste::ComAmbiente {
protected:
    // The sign-in would wait minutes for a browser; here it stops at the opener.
    RoteadorTest() {
        navegador_falso.ao_abrir = [](const std::string&) { throw Erro("Não consegui abrir o navegador: teste"); };
    }

    // Routes one request and waits for its reply; nullopt when the router did not take it.
    std::optional<Resposta> rotear(const std::string& nome, Corpo corpo = Json::object()) {
        // The promise is shared with the responder so it stays alive however late the reply comes.
        // get() is reached only when the router took the request, so an unknown name returns at
        // once.
        auto promessa = std::make_shared<std::promise<Resposta>>();
        auto futuro = promessa->get_future();
        const bool tomado = rotear_comando(
            {.comando = nome, .corpo = std::move(corpo), .cabecalhos = {}, .janela = "main",
             .responder = Respondedor([promessa](Resposta r) { promessa->set_value(std::move(r)); })});
        if (!tomado) return std::nullopt;
        return futuro.get();
    }

    // Folds three outcomes into one string: not routed, the failure sentence, or success.
    static std::string erro_de(const std::optional<Resposta>& resposta) {
        if (!resposta) return "<not routed>";
        if (const auto* falha = std::get_if<Falha>(&*resposta)) return falha->frase;
        return "<success>";
    }

    // Builds the router's full refusal text from the key, the command and the reader's reason.
    static std::string erro_de_argumento(const std::string& chave, const std::string& nome, const std::string& motivo) {
        return "invalid args `" + chave + "` for command `" + nome + "`: " + motivo;
    }
};

TEST_F(RoteadorTest, KnowsExactlyTheFiftyEightCommandsWithTheirKinds) {
    std::set<std::string> esperados;
    for (const Esperado& c : TABELA) {
        esperados.insert(c.nome);
        // Each table name must be known to the router, with the kind given in its row.
        ASSERT_TRUE(tipo_do_comando(c.nome).has_value()) << c.nome;
        EXPECT_EQ(*tipo_do_comando(c.nome), c.assincrono ? TipoComando::assincrono : TipoComando::sincrono) << c.nome;
    }
    const auto nomes = nomes_dos_comandos();
    // The router's list must equal the table as a set. Comparing sizes as well catches a repeated
    // name that the set would hide.
    EXPECT_EQ(std::set<std::string>(nomes.begin(), nomes.end()), esperados);
    EXPECT_EQ(nomes.size(), esperados.size()) << "a name is listed twice";
}

TEST_F(RoteadorTest, NamesMatchExactly) {
    // A different case, surrounding spaces, a shorter or longer name and the empty name are all
    // left unrouted and have no kind.
    for (const char* quase : {"Estado", "estado ", " estado", "ESTADO", "estad", "estadox", ""}) {
        EXPECT_FALSE(rotear(quase).has_value()) << '"' << quase << '"';
        EXPECT_FALSE(tipo_do_comando(quase).has_value());
    }
}

TEST_F(RoteadorTest, MissingArgumentsFailOnTheFirstKeyInOrder) {
    for (const Esperado& c : TABELA) {
        // The first key that is neither OPC nor FLAG_OPC is the one an empty body must name.
        // Commands without such a key are skipped.
        const auto primeiro =
            std::find_if(c.args.begin(), c.args.end(), [](const Arg& a) { return a.tipo != OPC && a.tipo != FLAG_OPC; });
        if (primeiro == c.args.end()) continue;
        EXPECT_EQ(erro_de(rotear(c.nome)),
                  erro_de_argumento(primeiro->chave, c.nome,
                                    "command " + std::string(c.nome) + " missing required key " + primeiro->chave));
    }
}

TEST_F(RoteadorTest, WrongTypesAndNullsFailWithTheReadersReason) {
    for (const Esperado& c : TABELA) {
        for (std::size_t i = 0; i < c.args.size(); ++i) {
            for (const auto& [ruim, motivo] : invalidos(c.args[i].tipo)) {
                Json args = Json::object();
                // Every other key gets a valid value, so the failure can come only from key i.
                for (std::size_t k = 0; k < c.args.size(); ++k) args[c.args[k].chave] = (k == i) ? ruim : valido(c.args[k].tipo);
                EXPECT_EQ(erro_de(rotear(c.nome, args)), erro_de_argumento(c.args[i].chave, c.nome, motivo))
                    << c.nome << " " << args.dump();
            }
        }
    }
}

TEST_F(RoteadorTest, BytesPayloadFailsOnTheFirstKeyAndIsIgnoredWithoutArguments) {
    for (const Esperado& c : TABELA) {
        // A three-byte payload fails on a command's first key, even an optional one. Commands with
        // no arguments still run and give no argument error.
        const auto resposta = rotear(c.nome, Bytes{1, 2, 3});
        if (c.args.empty()) {
            EXPECT_EQ(erro_de(resposta).rfind("invalid args", 0), std::string::npos) << c.nome;
            continue;
        }
        const std::string chave = c.args.front().chave;
        EXPECT_EQ(erro_de(resposta),
                  erro_de_argumento(chave, c.nome,
                                    "command " + std::string(c.nome) + " expected a value for key " + chave +
                                        " but the IPC call used a bytes payload"));
    }
}

TEST_F(RoteadorTest, ArgumentsThatAreNotAnObjectAreRefused) {
    // An array body is refused as a whole, and the refusal is reported against the command's first
    // key.
    EXPECT_EQ(erro_de(rotear("versoes", Json::array({"a"}))),
              erro_de_argumento("caminho", "versoes", "invalid type: sequence, expected a map"));
}

TEST_F(RoteadorTest, ValidArgumentsWithExtraKeysReachTheCommand) {
    for (const Esperado& c : TABELA) {
        // The unknown key is ignored, and the command runs past argument checking.
        Json args = {{"chave_que_ninguem_le", 1}};
        for (const Arg& a : c.args) args[a.chave] = valido(a.tipo);
        EXPECT_EQ(erro_de(rotear(c.nome, args)).rfind("invalid args", 0), std::string::npos) << c.nome;
    }
}

TEST_F(RoteadorTest, OptionalTextAbsentOrNullIsAccepted) {
    // Leaving pacienteId out and sending it as null both pass the argument check.
    for (const Json& args : {Json{{"pasta", "P"}}, Json{{"pasta", "P"}, {"pacienteId", nullptr}}}) {
        EXPECT_EQ(erro_de(rotear("ligar_paciente", args)).rfind("invalid args", 0), std::string::npos);
    }
}

// Only the return to a version sends `guardarVersao`; every other save leaves it out.
TEST_F(RoteadorTest, OptionalFlagMayBeLeftOut) {
    for (const Json& args : {Json{{"caminho", "x.md"}, {"conteudo", ""}},
                             Json{{"caminho", "x.md"}, {"conteudo", ""}, {"guardarVersao", true}}}) {
        EXPECT_EQ(erro_de(rotear("salvar_documento", args)).rfind("invalid args", 0), std::string::npos) << args.dump();
    }
}

TEST_F(RoteadorTest, JsonValueArgumentAcceptsNull) {
    // For a VALOR key such as dados, null is an accepted value, unlike for a T key.
    EXPECT_EQ(erro_de(rotear("salvar_ficha_paciente", Json{{"id", "1"}, {"dados", nullptr}})).rfind("invalid args", 0),
              std::string::npos);
}

TEST_F(RoteadorTest, ConcurrentAsyncRequestsEachGetTheirReply) {
    std::vector<std::future<Resposta>> futuros;
    std::atomic<int> respostas{0};
    // Sixteen buscar requests are all routed before any reply is awaited. Each promise receives
    // one value, and the counter reaching 16 shows every request was answered.
    for (int i = 0; i < 16; ++i) {
        auto promessa = std::make_shared<std::promise<Resposta>>();
        futuros.push_back(promessa->get_future());
        ASSERT_TRUE(rotear_comando({.comando = "buscar", .corpo = Json{{"termo", "t" + std::to_string(i)}},
                                    .cabecalhos = {}, .janela = "main",
                                    .responder = Respondedor([promessa, &respostas](Resposta r) {
                                        ++respostas;
                                        promessa->set_value(std::move(r));
                                    })}));
    }
    for (auto& futuro : futuros) futuro.get();
    EXPECT_EQ(respostas.load(), 16);
}

TEST(Respondedor, SendsOnlyTheFirstReply) {
    int enviadas = 0;
    Respondedor responder([&](Resposta) { ++enviadas; });
    // The copy shares the sent state with the original. After the first reply, neither the copy
    // nor the original sends again, so the count stays at one.
    const Respondedor copia = responder;
    responder(Json(1));
    copia(Falha{"de novo"});
    responder(Json(2));
    EXPECT_EQ(enviadas, 1);
}

}  // namespace
}  // namespace quintara
