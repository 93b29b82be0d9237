/*
 * Tests the "estado" status command, the reminder switch and the disk-protection answer, sending
 * most requests through rotear_comando the way a window would. StatusTest builds on
 * teste::ComAmbiente. Before each request the tests change the stored config (salvar_config,
 * alterar_config), the entries of credenciais_falsas or the session key. pedir_estado sends the
 * request and unwraps the Json answer. The ProtecaoDisco tests check mapear_protecao_disco against
 * a table of probe outputs. They also check that substituir_sonda_do_disco swaps the probe the
 * router uses until it is given an empty function.
 */
#include "apoio.hpp"

#include "cripto/chave_sessao.hpp"
#include "lib/aplicacao.hpp"
#include "cofre/config.hpp"
#include "lib/roteador.hpp"
#include "lib/status.hpp"
#include "sistema/disco.hpp"

#include <gtest/gtest.h>

namespace quintara {
namespace {

class StatusTest : public teste::ComAmbiente {
protected:
    // Through the router, as a window's request arrives.
    Json pedir_estado() {
        // The answer is read as soon as rotear_comando returns, so these tests need the router to
        // respond before it returns. An empty optional makes value() throw and fails the test.
        std::optional<Resposta> resposta;
        rotear_comando({.comando = "estado", .corpo = Json::object(), .cabecalhos = {}, .janela = "main",
                        .responder = Respondedor([&](Resposta r) { resposta = std::move(r); })});
        // std::get throws if the router answered with a Falha instead of Json, so an error answer
        // fails the test here.
        return std::get<Json>(resposta.value());
    }

    void escolher_cofre(const std::filesystem::path& pasta) {
        // Only pasta_cofre is set; every other field of the Config handed to the lambda is left as
        // it was.
        alterar_config([&](Config& c) { c.pasta_cofre = pasta.string(); });
    }
};

TEST_F(StatusTest, FreshInstall) {
    const Json e = pedir_estado();
    // With nothing saved, the folder and professional are null and the server is the identity's
    // default. Reminders are on, and with no vault folder the password state is "nao".
    EXPECT_EQ(e.dump(), Json({{"pasta_cofre", nullptr},
                              {"servidor", identidade().servidor_padrao},
                              {"conectado", false},
                              {"versao", "0.1.0"},
                              {"profissional", nullptr},
                              {"avisos", true},
                              {"senha", "nao"}})
                            .dump());
}

TEST_F(StatusTest, ReportsStoredSettingsAndTheSessionOfTheAddressInEffect) {
    salvar_config({.pasta_cofre = "/nao/existe", .servidor = "https://painel.exemplo.com", .profissional = "p-9",
                   .avisos = false});
    // Sessions are keyed by the pair of identity identifier and server address. This token is
    // stored under exactly the saved server, which is why conectado comes out true.
    credenciais_falsas.entradas[{identidade().identificador, "https://painel.exemplo.com"}] = "token";
    const Json e = pedir_estado();
    EXPECT_EQ(e["pasta_cofre"], "/nao/existe");  // as stored, though the folder is gone
    EXPECT_EQ(e["servidor"], "https://painel.exemplo.com");
    EXPECT_EQ(e["conectado"], true);
    EXPECT_EQ(e["profissional"], "p-9");
    EXPECT_EQ(e["avisos"], false);
    EXPECT_EQ(e["senha"], "nao");
}

TEST_F(StatusTest, SessionOfAnotherAddressDoesNotCount) {
    // The same identifier under a different address is not the session of the server in effect.
    credenciais_falsas.entradas[{identidade().identificador, "https://outro.exemplo.com"}] = "token";
    EXPECT_EQ(pedir_estado()["conectado"], false);
    // A local address gives way to the default, and so does its session.
    salvar_config({.pasta_cofre = {}, .servidor = "http://localhost:3000", .profissional = {}, .avisos = {}});
    // After the local address falls back to the default, a token stored under the default now
    // counts.
    credenciais_falsas.entradas[{identidade().identificador, identidade().servidor_padrao}] = "token";
    EXPECT_EQ(pedir_estado()["servidor"], identidade().servidor_padrao);
    EXPECT_EQ(pedir_estado()["conectado"], true);
}

TEST_F(StatusTest, UnreachableCredentialStoreCountsAsSignedOut) {
    credenciais_falsas.entradas[{identidade().identificador, identidade().servidor_padrao}] = "token";
    // With falhar set the store fails even though a token exists. The status still answers with
    // Json and reports conectado false instead of an error.
    credenciais_falsas.falhar = true;
    EXPECT_EQ(pedir_estado()["conectado"], false);
}

// senha has three values. "nao" means no password file as a regular file in the vault folder,
// "trancado" means the file exists with no session key, and "aberto" means the file exists and a
// key is set.
TEST_F(StatusTest, PasswordStateFollowsThePasswordFileAndTheKey) {
    const auto cofre = raiz.caminho() / "Cofre";
    std::filesystem::create_directories(cofre);
    escolher_cofre(cofre);
    EXPECT_EQ(pedir_estado()["senha"], "nao");

    // A folder with the password file's name does not make a vault protected.
    std::filesystem::create_directory(cofre / ".cofre-trancado.json");
    EXPECT_EQ(pedir_estado()["senha"], "nao");
    std::filesystem::remove(cofre / ".cofre-trancado.json");

    teste::escrever_arquivo(cofre / ".cofre-trancado.json", "{}");
    EXPECT_EQ(pedir_estado()["senha"], "trancado");
    // Setting a session key is enough to turn "trancado" into "aberto"; clearing it turns it back.
    definir_chave_sessao(Chave{});
    EXPECT_EQ(pedir_estado()["senha"], "aberto");
    limpar_chave_sessao();
    EXPECT_EQ(pedir_estado()["senha"], "trancado");

    // The config still names the old path. A vault folder that no longer exists reads as "nao"
    // rather than failing.
    std::filesystem::rename(cofre, raiz.caminho() / "Movido");
    EXPECT_EQ(pedir_estado()["senha"], "nao");
}

TEST_F(StatusTest, ReminderSwitchIsStored) {
    // Calls the handler directly, without the router, building Argumentos from the command name,
    // the body and empty headers.
    auto definir = [](const Json& args) {
        const Corpo corpo = args;
        const Cabecalhos sem;
        const Argumentos argumentos("definir_avisos", corpo, sem);
        return definir_avisos(argumentos);
    };
    // A successful switch answers Json null.
    EXPECT_EQ(std::get<Json>(definir({{"ligado", false}})), Json(nullptr));
    EXPECT_EQ(pedir_estado()["avisos"], false);
    // The value must reach the config file itself, written with a space after the colon, not only
    // the in-memory state.
    EXPECT_NE(teste::ler_arquivo(arquivo_config()).find("\"avisos\": false"), std::string::npos);
    definir({{"ligado", true}});
    EXPECT_EQ(ler_config().avisos, true);
}

TEST_F(StatusTest, ReminderSwitchAsTextIsRefusedThroughTheRouterAndChangesNothing) {
    // A known config is saved first so the file can be compared byte for byte afterwards.
    salvar_config({.pasta_cofre = "/v", .servidor = {}, .profissional = {}, .avisos = false});
    const std::string antes = teste::ler_arquivo(arquivo_config());
    std::optional<Resposta> resposta;
    // The text "true" is not accepted where a boolean is expected.
    rotear_comando({.comando = "definir_avisos", .corpo = Json{{"ligado", "true"}}, .cabecalhos = {}, .janela = "main",
                    .responder = Respondedor([&](Resposta r) { resposta = std::move(r); })});
    ASSERT_TRUE(resposta);
    EXPECT_EQ(std::get<Falha>(*resposta).frase,
              "invalid args `ligado` for command `definir_avisos`: invalid type: string \"true\", expected a boolean");
    // The file is unchanged, so the argument check runs before anything is written.
    EXPECT_EQ(teste::ler_arquivo(arquivo_config()), antes);
}

}  // namespace
}  // namespace quintara

namespace quintara {
namespace {

// The output is trimmed of surrounding whitespace and then compared as text. For example "  2 "
// becomes "2" and maps to desligada, while "07" stays "07" and is unknown. 0, 2 and 4 map to off,
// and 1, 3 and 6 to on. 3 and 5 get their own detail, and anything else echoes the trimmed output
// in the detail as its code.
TEST(ProtecaoDisco, MapsTheProbesAnswer) {
    const std::string desligado = "Nenhum volume LUKS (dm-crypt) foi encontrado sob o sistema de arquivos raiz (/).";
    const std::string ligado = "LUKS (dm-crypt) ligado no disco do sistema.";
    struct Caso {
        std::string saida, estado, detalhe;
    } casos[] = {
        {"", "desligada", desligado},
        {"0", "desligada", desligado},
        {"1", "ligada", ligado},
        {"1\r\n", "ligada", ligado},
        {"  2 ", "desligada", desligado},
        {"3", "ligada", "LUKS está terminando de criptografar o disco."},
        {"4", "desligada", desligado},
        {"5\n", "desligada", "LUKS está suspenso. Retome o volume com cryptsetup luksResume."},
        {"6", "ligada", ligado},
        {"07", "desconhecida", "Não foi possível ler o estado (código 07)."},
        {"10", "desconhecida", "Não foi possível ler o estado (código 10)."},
        {"7", "desconhecida", "Não foi possível ler o estado (código 7)."},
        {"Acesso negado\n", "desconhecida", "Não foi possível ler o estado (código Acesso negado)."},
        {"\xFF", "desconhecida", "Não foi possível ler o estado (código \xEF\xBF\xBD)."},
        {"\xC2\xA0" "1\xE3\x80\x80", "ligada", ligado},
    };
    for (const Caso& caso : casos) {
        const Json resposta = mapear_protecao_disco(caso.saida);
        // Streaming the raw output names the failing case in the message.
        EXPECT_EQ(resposta.dump(), Json({{"estado", caso.estado}, {"nome", "LUKS"}, {"detalhe", caso.detalhe}}).dump())
            << caso.saida;
    }
}

}  // namespace
}  // namespace quintara

namespace quintara {
namespace {

// The answer of the command as the router gives it.
std::string protecao_pelo_roteador() {
    std::optional<Resposta> resposta;
    rotear_comando({.comando = "protecao_disco", .corpo = Json::object(), .cabecalhos = {}, .janela = "main",
                    .responder = Respondedor([&](Resposta r) { resposta = std::move(r); })});
    // Dereferences without a check, so a missing or failed answer ends the test with an exception.
    return std::get<Json>(*resposta).dump();
}

TEST(ProtecaoDisco, AReplacedProbeAnswersUntilTheRealOneIsPutBack) {
    // The real probe's answer is captured first so it can be compared once the real probe is put
    // back.
    const std::string real = protecao_pelo_roteador();
    substituir_sonda_do_disco([] { return std::string("7"); });
    EXPECT_EQ(protecao_pelo_roteador(), mapear_protecao_disco("7").dump());
    substituir_sonda_do_disco([] { return std::string("0"); });
    EXPECT_EQ(protecao_pelo_roteador(), mapear_protecao_disco("0").dump());
    // An empty function puts the real probe back.
    substituir_sonda_do_disco({});
    EXPECT_EQ(protecao_pelo_roteador(), real);
    // The router's command answers exactly what mapear_protecao_disco makes of the real probe's
    // output.
    EXPECT_EQ(real, mapear_protecao_disco(sondar_criptografia_da_raiz()).dump());
}

}  // namespace
}  // namespace quintara
