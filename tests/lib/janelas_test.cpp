/*
 * Tests the window commands and the main-window close rule against the teste::JanelasFalsas fake
 * host. fechar_janelas_ao_fechar_main is called directly; the other commands go through
 * rotear_comando, and a promise turns each asynchronous reply into a return value. A document
 * window's doc- label is derived from the path text, so one path text maps to one window that
 * later requests bring forward. The panel uses the fixed label painel. The tests also cover host
 * refusals, missing files, and a race in which a window with the label appears just before the
 * command builds it.
 */
#include "apoio.hpp"

#include "cofre/config.hpp"
#include "lib/comandos_janelas.hpp"
#include "lib/eventos.hpp"
#include "lib/roteador.hpp"
#include "sistema/janelas_da_aplicacao.hpp"

#include <gtest/gtest.h>

#include <future>

namespace quintara {
namespace {

using teste::ComAmbiente;
using teste::JanelasFalsas;

// Builds a window description with only the label filled in, which is enough for the fake host to
// find, focus or close it.
DescricaoJanela so_rotulo(std::string rotulo) {
    DescricaoJanela descricao;
    descricao.rotulo = std::move(rotulo);
    return descricao;
}

// Builds a Config with only the vault folder set; every other field stays at its default.
Config com_pasta(const std::filesystem::path& pasta) {
    Config config;
    config.pasta_cofre = pasta.string();
    return config;
}

TEST(FecharJanelasAoFecharMain, OnlyMainsCloseRequestClosesTheOthers) {
    struct Caso {
        const char* rotulo;
        EventoJanela evento;
        std::vector<std::string> fechadas;
    };
    // Only the exact label main together with a close-request event closes anything. A different
    // case, a trailing space, another event or another window's request closes nothing. main
    // itself never appears in the list.
    const Caso casos[] = {
        {"main", EventoJanela::pedido_de_fechar, {"doc-a", "painel", "doc-b"}},
        {"main", EventoJanela::outro, {}},
        {"painel", EventoJanela::pedido_de_fechar, {}},
        {"doc-a", EventoJanela::pedido_de_fechar, {}},
        {"Main", EventoJanela::pedido_de_fechar, {}},
        {"main ", EventoJanela::pedido_de_fechar, {}},
    };
    for (const Caso& caso : casos) {
        JanelasFalsas janelas;
        for (const char* rotulo : {"main", "doc-a", "painel", "doc-b"}) janelas.abrir(so_rotulo(rotulo));
        janelas.recusar.insert("doc-a");  // a refusal does not stop the others
        fechar_janelas_ao_fechar_main(janelas, caso.rotulo, caso.evento);
        // Close requests go out in the order the windows were opened, and doc-a is asked even
        // though it refuses.
        EXPECT_EQ(janelas.pedidos_de_fechar, caso.fechadas) << caso.rotulo;
        EXPECT_TRUE(janelas.achar("main")) << "main's own close is left to the host";
    }
}

class ComandosDeJanela : public ComAmbiente {
protected:
    // Builds a vault with a document whose path has accents and spaces, a hidden file and an empty
    // subfolder, then saves the setting pointing at it.
    ComandosDeJanela() {
        pasta = raiz.caminho() / "cofre";
        teste::escrever_arquivo(pasta / "Pacientes" / "João Câmara" / "Evolução 2024.md", "# x");
        teste::escrever_arquivo(pasta / "Pacientes" / "Ana" / ".oculto", "x");
        std::filesystem::create_directories(pasta / "Pacientes" / "Ana" / "Sessões");
        salvar_config(com_pasta(pasta));
    }

    // Routes the command as if sent from main and blocks until the responder fires. The promise
    // can live on the stack because get() does not return before the reply has been set.
    Resposta enviar(const std::string& comando, Json argumentos) {
        std::promise<Resposta> promessa;
        auto futuro = promessa.get_future();
        rotear_comando(Requisicao{.comando = comando,
                                  .corpo = std::move(argumentos),
                                  .cabecalhos = {},
                                  .janela = "main",
                                  .responder = Respondedor([&](Resposta r) { promessa.set_value(std::move(r)); })});
        return futuro.get();
    }

    std::filesystem::path pasta;
};

TEST_F(ComandosDeJanela, AbrirJanelaOpensOneWindowPerPathTextAndBringsItForwardAfterwards) {
    const std::string caminho = "Pacientes/João Câmara/Evolução 2024.md";
    EXPECT_EQ(std::get<Json>(enviar("abrir_janela", {{"caminho", caminho}})), Json(nullptr));
    ASSERT_EQ(janelas_falsas.abertas.size(), 1u);
    const DescricaoJanela& aberta = janelas_falsas.abertas[0].descricao;
    // The label is doc- followed by sixteen characters computed from the path text by
    // rotulo_janela_documento. The test pins that exact value.
    EXPECT_EQ(aberta.rotulo, "doc-d23bba7455881760");
    // The path travels in the doc query parameter, form-encoded: slashes become %2F, spaces become
    // +, and non-ASCII characters become percent-escaped UTF-8 bytes.
    EXPECT_EQ(aberta.endereco, "index.html?doc=Pacientes%2FJo%C3%A3o+C%C3%A2mara%2FEvolu%C3%A7%C3%A3o+2024.md");
    // The title is the file name without .md, followed by a separator and the app name.
    EXPECT_EQ(aberta.titulo, "Evolução 2024 · Ruzud Quintara");
    EXPECT_EQ((std::array{aberta.largura, aberta.altura, aberta.largura_minima, aberta.altura_minima}),
              (std::array{860, 900, 480, 400}));
    EXPECT_EQ(std::get<Json>(enviar("janela_aberta", {{"caminho", caminho}})), Json(true));

    // The window is minimized so the second request can show that bringing it forward also
    // restores it. It counts one focus and opens no second window.
    janelas_falsas.abertas[0].minimizada = true;
    EXPECT_EQ(std::get<Json>(enviar("abrir_janela", {{"caminho", caminho}})), Json(nullptr));
    ASSERT_EQ(janelas_falsas.abertas.size(), 1u);
    EXPECT_FALSE(janelas_falsas.abertas[0].minimizada);
    EXPECT_EQ(janelas_falsas.abertas[0].focos, 1);

    // Another spelling of the same file is another window; janela_aberta knows only its own.
    const std::string outra = "Pacientes\\João Câmara\\Evolução 2024.md";
    // The backslash spelling yields a different label, so janela_aberta reports it as not open and
    // abrir_janela builds a second window.
    EXPECT_EQ(std::get<Json>(enviar("janela_aberta", {{"caminho", outra}})), Json(false));
    EXPECT_EQ(std::get<Json>(enviar("abrir_janela", {{"caminho", outra}})), Json(nullptr));
    EXPECT_EQ(janelas_falsas.abertas.size(), 2u);
}

TEST_F(ComandosDeJanela, AbrirJanelaFailsWithoutOpeningAnything) {
    // A missing file, a directory and a folder all count as not found. A path leaving the vault,
    // an absolute path and a hidden file are refused as not allowed. In every case no window is
    // opened.
    const std::pair<const char*, const char*> casos[] = {
        {"Pacientes/Ana/Falta.md", "Documento não encontrado."},
        {"Pacientes/Ana/Sessões", "Documento não encontrado."},
        {"Pacientes/Ana", "Documento não encontrado."},
        {"../fora.md", "Caminho não permitido."},
        {"/etc/passwd", "Caminho não permitido."},
        {"Pacientes/Ana/.oculto", "Caminho não permitido."},
    };
    for (const auto& [caminho, frase] : casos) {
        EXPECT_EQ(std::get<Falha>(enviar("abrir_janela", {{"caminho", caminho}})).frase, frase) << caminho;
    }
    EXPECT_TRUE(janelas_falsas.abertas.empty());
}

TEST_F(ComandosDeJanela, AbrirJanelaFailsWhenTheFileOfAnOpenWindowIsGone) {
    const std::string caminho = "Pacientes/João Câmara/Evolução 2024.md";
    enviar("abrir_janela", {{"caminho", caminho}});
    // Once the file is removed, the request fails and the existing window gets no focus, so the
    // file check comes before the bring-forward step.
    std::filesystem::remove(pasta / caminho);
    EXPECT_EQ(std::get<Falha>(enviar("abrir_janela", {{"caminho", caminho}})).frase, "Documento não encontrado.");
    EXPECT_EQ(janelas_falsas.abertas[0].focos, 0);
}

TEST_F(ComandosDeJanela, AbrirJanelaNeedsAVaultFolder) {
    // An empty Config has no vault folder, so the command fails with the choose-a-folder sentence
    // whatever the path.
    salvar_config(Config{});
    EXPECT_EQ(std::get<Falha>(enviar("abrir_janela", {{"caminho", "a.md"}})).frase,
              "Escolha a pasta do cofre primeiro.");
}

TEST_F(ComandosDeJanela, AbrirJanelaAnswersTheHostsFocusFailure) {
    const std::string caminho = "Pacientes/João Câmara/Evolução 2024.md";
    enviar("abrir_janela", {{"caminho", caminho}});
    // The fake host refuses the existing label. The host's own error sentence is then returned
    // unchanged as the command's failure.
    janelas_falsas.recusar.insert("doc-d23bba7455881760");
    EXPECT_EQ(std::get<Falha>(enviar("abrir_janela", {{"caminho", caminho}})).frase,
              "window `doc-d23bba7455881760` not found");
}

TEST_F(ComandosDeJanela, AbrirJanelaPainelOpensTheOnePanelWindow) {
    EXPECT_EQ(std::get<Json>(enviar("abrir_janela_painel", Json::object())), Json(nullptr));
    // The second call finds the panel already open and only brings it forward, so there is one
    // window with one focus.
    EXPECT_EQ(std::get<Json>(enviar("abrir_janela_painel", Json::object())), Json(nullptr));
    ASSERT_EQ(janelas_falsas.abertas.size(), 1u);
    const DescricaoJanela& painel = janelas_falsas.abertas[0].descricao;
    EXPECT_EQ(painel.rotulo, "painel");
    EXPECT_EQ(painel.endereco, "index.html?painel=1");
    EXPECT_EQ(painel.titulo, "Painel · Quintara");
    EXPECT_EQ((std::array{painel.largura, painel.altura, painel.largura_minima, painel.altura_minima}),
              (std::array{1240, 820, 760, 520}));
    EXPECT_EQ(janelas_falsas.abertas[0].focos, 1);
}

// Two quick requests for one document: the one that builds second finds the label taken and
// brings the window forward instead of failing.
TEST_F(ComandosDeJanela, ARequestThatLosesTheRaceToBuildBringsTheWindowForward) {
    const std::string caminho = "Pacientes/João Câmara/Evolução 2024.md";
    for (const auto& [comando, rotulo] : {std::pair<std::string, std::string>{"abrir_janela", "doc-d23bba7455881760"},
                                          {"abrir_janela_painel", "painel"}}) {
        // The hook opens a window with the same label just before the command builds one. The
        // build then finds the label taken, and the command falls back to focusing that window and
        // still replies null.
        janelas_falsas.antes_de_abrir = [this, rotulo] { janelas_falsas.abrir(so_rotulo(rotulo)); };
        EXPECT_EQ(std::get<Json>(enviar(comando, {{"caminho", caminho}})), Json(nullptr)) << comando;
        ASSERT_TRUE(janelas_falsas.achar(rotulo));
        EXPECT_EQ(janelas_falsas.achar(rotulo)->focos, 1) << comando;
    }
    // Each loop pass leaves only the window made by the hook, so there are exactly two: the
    // document window and the panel.
    EXPECT_EQ(janelas_falsas.abertas.size(), 2u);
}

TEST_F(ComandosDeJanela, JanelaAbertaLooksAtNothingButTheWindows) {
    salvar_config(Config{});  // no vault: still answers
    EXPECT_EQ(std::get<Json>(enviar("janela_aberta", {{"caminho", "../x"}})), Json(false));
    // janela_aberta answers from the label alone, so even a path that other commands would refuse
    // reports true once a window with its label exists.
    janelas_falsas.abrir(so_rotulo(rotulo_janela_documento("../x")));
    EXPECT_EQ(std::get<Json>(enviar("janela_aberta", {{"caminho", "../x"}})), Json(true));
}

}  // namespace
}  // namespace quintara
