/*
 * Tests the vault-folder choice and the server-address setting by running their command handlers
 * with teste::executar, using the fake dialogs and windows of the ComAmbiente fixture. Each folder
 * choice is answered by pushing a path onto dialogos_falsos.respostas before the command runs.
 * When no answer is queued, as in the cancel tests, the command returns JSON null. On success the
 * chosen folder gets its skeleton, the session key is cleared and the setting is saved. Document
 * windows are asked to close while the old key and setting still hold.
 */
#include "apoio.hpp"
#include "cofre_de_teste.hpp"
#include "comandos.hpp"

#include "cofre/config.hpp"
#include "cripto/chave_sessao.hpp"
#include "lib/escolhas.hpp"

#include <gtest/gtest.h>

namespace quintara {
namespace {

class EscolhasTest : public teste::ComAmbiente {
protected:
    // Queues the path as the fake folder dialog's next answer, then runs escolher_pasta and
    // returns its reply.
    Resposta escolher(const std::filesystem::path& pasta) {
        dialogos_falsos.respostas.push_back(pasta);
        return teste::executar(escolher_pasta, "escolher_pasta");
    }
    Resposta servidor(const std::string& url) {
        return teste::executar(definir_servidor, "definir_servidor", {{"url", url}});
    }
    // Reduces any reply to one string so a test compares a single value: the failure sentence for
    // a Falha, and "<success>" for every other alternative.
    static std::string erro(const Resposta& r) {
        const auto* falha = std::get_if<Falha>(&r);
        return falha ? falha->frase : "<success>";
    }
};

TEST_F(EscolhasTest, EmptyFolderBecomesTheVaultWithItsSkeleton) {
    const auto pasta = raiz.caminho() / "Vazia";
    std::filesystem::create_directory(pasta);
    // A session key is set first so the test can show that a successful choice clears it, as
    // tem_chave_sessao turning false below proves.
    definir_chave_sessao(Chave{});
    // On success the reply is the path of the folder that became the vault, as a JSON string. An
    // empty folder is used as it is, without a subfolder.
    EXPECT_EQ(std::get<Json>(escolher(pasta)), pasta.string());
    EXPECT_EQ(dialogos_falsos.titulos, std::vector<std::string>{"Onde guardar o cofre?"});
    // The skeleton has three folders. The last one is nested, so its parent Modelos is created
    // with it.
    for (const char* sub : {"Pacientes", "Encerrados", "Modelos/Meus modelos"}) {
        EXPECT_TRUE(std::filesystem::is_directory(pasta / sub)) << sub;
    }
    EXPECT_EQ(teste::ler_arquivo(pasta / "LEIA-ME.md"), TEXTO_LEIA_ME);
    EXPECT_FALSE(tem_chave_sessao());
    EXPECT_EQ(ler_config().pasta_cofre, pasta.string());
}

TEST_F(EscolhasTest, TheReadMeHasItsTenLines) {
    const std::string texto(TEXTO_LEIA_ME);
    EXPECT_EQ(std::count(texto.begin(), texto.end(), '\n'), 10);
    EXPECT_TRUE(texto.starts_with("# Ruzud Quintara\n\nEsta pasta é sua."));
    EXPECT_TRUE(texto.ends_with("ou copie para um HD externo com frequência.\n"));
}

TEST_F(EscolhasTest, WhichFolderBecomesTheVault) {
    const auto velho = raiz.caminho() / "Velho";
    // Pacientes is created here as a directory, so this folder is taken as the vault itself. The
    // files already in it, including an edited LEIA-ME, keep their content.
    teste::escrever_arquivo(velho / "Pacientes" / "Ana" / "a.md", "dados");
    teste::escrever_arquivo(velho / "LEIA-ME.md", "editado pelo usuário");
    EXPECT_EQ(std::get<Json>(escolher(velho)), velho.string());
    EXPECT_EQ(teste::ler_arquivo(velho / "LEIA-ME.md"), "editado pelo usuário");
    EXPECT_EQ(teste::ler_arquivo(velho / "Pacientes" / "Ana" / "a.md"), "dados");

    const auto documentos = raiz.caminho() / "Documentos";
    // Here Pacientes is a plain file, so Documentos is not taken as a vault. The vault goes into
    // the subfolder dentro, and its skeleton is created there.
    teste::escrever_arquivo(documentos / "Pacientes", "um arquivo, não uma pasta");
    const auto dentro = documentos / "Ruzud Quintara";
    EXPECT_EQ(std::get<Json>(escolher(documentos)), dentro.string());
    EXPECT_TRUE(std::filesystem::is_directory(dentro / "Pacientes"));
    // A file is written into the subfolder vault so the second choice can be seen to reuse it
    // without rebuilding or clearing it.
    teste::escrever_arquivo(dentro / "Pacientes" / "Bia" / "b.md", "x");
    EXPECT_EQ(std::get<Json>(escolher(documentos)), dentro.string());  // found again, as it was
    EXPECT_EQ(teste::ler_arquivo(dentro / "Pacientes" / "Bia" / "b.md"), "x");
    EXPECT_EQ(ler_config().pasta_cofre, dentro.string());
}

TEST_F(EscolhasTest, CancelChangesNothing) {
    // The setting and the key are both set beforehand so the cancelled dialog can be shown to
    // leave both unchanged.
    salvar_config({.pasta_cofre = "/antes", .servidor = {}, .profissional = {}, .avisos = {}});
    definir_chave_sessao(Chave{});
    // No path is queued, so the dialog counts as cancelled and the reply is JSON null rather than
    // a path.
    EXPECT_EQ(std::get<Json>(teste::executar(escolher_pasta, "escolher_pasta")), Json(nullptr));
    EXPECT_TRUE(tem_chave_sessao());
    EXPECT_EQ(ler_config().pasta_cofre, "/antes");
}

// The document windows save into the vault they were opened in: when they are asked to close,
// the key and the setting are still those of the old vault; the lock cancels main's print dialog.
// A cancelled choice closes nothing.
TEST_F(EscolhasTest, DocumentWindowsCloseBeforeTheKeyAndTheSettingChange) {
    salvar_config({.pasta_cofre = "/antes", .servidor = {}, .profissional = {}, .avisos = {}});
    // Opens three windows: main, one window with a doc- label and the panel. Only the doc- window
    // is expected to receive a close request.
    for (const char* rotulo : {"main", "doc-0123456789abcdef", "painel"}) {
        janelas_falsas.abrir(teste::janela_rotulada(rotulo));
    }
    definir_chave_sessao(Chave{});
    std::vector<std::pair<bool, std::optional<std::string>>> ao_fechar;
    // At each close request, records whether a key is still set and which vault folder the setting
    // names. This is how the test sees that closing happens before the key and the setting change.
    janelas_falsas.ao_fechar = [&](std::string_view) {
        ao_fechar.emplace_back(tem_chave_sessao(), ler_config().pasta_cofre);
    };

    EXPECT_EQ(std::get<Json>(teste::executar(escolher_pasta, "escolher_pasta")), Json(nullptr));
    EXPECT_TRUE(janelas_falsas.pedidos_de_fechar.empty()) << "a cancelled choice closes nothing";
    EXPECT_TRUE(janelas_falsas.saidas_canceladas.empty()) << "nor cancels a print or a save";

    const auto pasta = raiz.caminho() / "Nova";
    std::filesystem::create_directory(pasta);
    EXPECT_EQ(std::get<Json>(escolher(pasta)), pasta.string());
    // Only the doc- window is asked to close. At that moment the key was still set and the setting
    // still named "/antes".
    EXPECT_EQ(janelas_falsas.pedidos_de_fechar, std::vector<std::string>{"doc-0123456789abcdef"});
    EXPECT_EQ(ao_fechar, (std::vector<std::pair<bool, std::optional<std::string>>>{{true, "/antes"}}));
    EXPECT_EQ(janelas_falsas.saidas_canceladas, std::vector<std::string>{"main"}) << "the vault was locked";
    // The closed document window is gone, and main and painel remain open.
    EXPECT_EQ(janelas_falsas.rotulos(), (std::vector<std::string>{"main", "painel"}));
}

TEST_F(EscolhasTest, SkeletonFailureKeepsKeyAndSettings) {
    const auto pasta = raiz.caminho() / "Ruim";
    // Pacientes is a directory, so the folder is used as the vault itself. Building the skeleton
    // then fails because Encerrados already exists as a file.
    teste::escrever_arquivo(pasta / "Encerrados", "um arquivo no lugar da pasta");
    std::filesystem::create_directory(pasta / "Pacientes");
    definir_chave_sessao(Chave{});
    // The failure leaves the key set and saves no vault folder, so nothing is switched halfway.
    EXPECT_NE(erro(escolher(pasta)), "<success>");
    EXPECT_TRUE(tem_chave_sessao());
    EXPECT_FALSE(ler_config().pasta_cofre.has_value());
}

TEST_F(EscolhasTest, ServerAddressesAreStoredAsOrigins) {
    const std::string invalido = "Endereço inválido.";
    const std::string so_https = "Use um endereço https:// (http só para teste no próprio computador).";
    // Expected origins as a WHATWG-conforming parser (Node's URL) gives them.
    const std::pair<std::string, std::string> casos[] = {
        {"HTTPS://Painel.Exemplo.COM:443/caminho?x=1#f", "https://painel.exemplo.com"},
        {"https://painel.exemplo.com:8443/", "https://painel.exemplo.com:8443"},
        {" \t https://a.com \n", "https://a.com"},
        {"\xC2\xA0https://a.com\xE3\x80\x80", "https://a.com"},
        {"https://user:pw@a.com/x", "https://a.com"},
        {"https://açaí.com.br", "https://xn--aa-4iaz.com.br"},
        {"http://localhost:3000/app", "http://localhost:3000"},
        {"http://LOCALHOST", "http://localhost"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"http://127.1", "http://127.0.0.1"},
        {"http://[::1]:8080", so_https},
        {"http://exemplo.com", so_https},
        {"http://127.0.0.2", so_https},
        {"ftp://exemplo.com", so_https},
        {"wss://a.com", so_https},
        {"file:///etc/passwd", so_https},
        {"exemplo.com:8080", so_https},
        {"localhost:3000", so_https},
        {"exemplo.com", invalido},
        {"127.0.0.1:8080", invalido},
        {"", invalido},
        {"   ", invalido},
        {"https://", invalido},
        {"https://exa mple.com", invalido},
    };
    for (const auto& [url, esperado] : casos) {
        // The setting is reset before each case so a refusal can be seen to keep the previous
        // address.
        salvar_config({.pasta_cofre = {}, .servidor = "https://antes.exemplo.com", .profissional = {}, .avisos = {}});
        const Resposta r = servidor(url);
        // A refusal returns one of the two sentences and leaves the setting alone. An accepted
        // address is returned and stored as scheme, host and a non-default port only. For example,
        // :443 on https is dropped while :8443 stays, and the path, query, fragment and
        // credentials are removed.
        if (esperado == invalido || esperado == so_https) {
            EXPECT_EQ(erro(r), esperado) << url;
            EXPECT_EQ(ler_config().servidor, "https://antes.exemplo.com") << url;
        } else {
            EXPECT_EQ(std::get<Json>(r), esperado) << url;
            EXPECT_EQ(ler_config().servidor, esperado) << url;
        }
    }
}

}  // namespace
}  // namespace quintara
