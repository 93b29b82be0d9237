/*
 * Runs the certificate commands end to end through teste::executar. nfse_escolher_certificado
 * takes a path from the answers queued in dialogos_falsos plus a senha argument, nfse_certificado
 * reports what is stored, and nfse_esquecer_certificado removes it. Each call to escolher queues
 * the dialog's answer first. texto turns any Resposta into one string, either the JSON dump or
 * "erro: " plus the failure phrase, so each expectation is a single comparison. The tests check
 * the dialog filters recorded, what lands in pasta_dados_aplicativo, and that a missing argument
 * fails before any dialog opens.
 */
#include "nfse/comandos_certificado.hpp"

#include "apoio.hpp"
#include "comandos.hpp"
#include "comum/arquivo.hpp"
#include "nfse/certificado_guardado.hpp"
#include "nfse/certificados_de_teste.hpp"

#include <gtest/gtest.h>

namespace quintara {
namespace {

class ComandosCertificado : public teste::ComAmbiente {
protected:
    Resposta escolher(std::optional<std::filesystem::path> arquivo, const std::string& senha) {
        // The answer is queued before the command runs because the dialog reads it while the
        // command executes; nullopt makes the dialog come back cancelled.
        dialogos_falsos.respostas.push_back(std::move(arquivo));
        return teste::executar(nfse_escolher_certificado, "nfse_escolher_certificado", {{"senha", senha}});
    }
    static std::string texto(const Resposta& resposta) {
        // A failure becomes "erro: " plus its phrase, and anything else becomes the compact JSON
        // dump, e.g. "null" for a null result.
        if (const auto* falha = std::get_if<Falha>(&resposta)) return "erro: " + falha->frase;
        return std::get<Json>(resposta).dump();
    }
    static std::filesystem::path certificado(const std::string& nome) { return teste::certificados_de_teste() / nome; }
};

TEST_F(ComandosCertificado, ChooseShowAndForget) {
    EXPECT_EQ(texto(teste::executar(nfse_certificado, "nfse_certificado")), "null");

    // Cancelled: null, nothing stored; the dialog offers .pfx and .p12 only, with no title.
    EXPECT_EQ(texto(escolher(std::nullopt, "segredo")), "null");
    ASSERT_EQ(dialogos_falsos.filtros.size(), 1u);
    EXPECT_EQ(dialogos_falsos.filtros[0].nome, "Certificado A1");
    EXPECT_EQ(dialogos_falsos.filtros[0].extensoes, (std::vector<std::string>{"pfx", "p12"}));
    EXPECT_EQ(dialogos_falsos.titulos, std::vector<std::string>{""});
    // A cancel must not create the application data folder at all, not merely leave it empty.
    EXPECT_FALSE(std::filesystem::exists(pasta_dados_aplicativo()));

    // Whatever the chosen file is called, its content decides and the copy has the one name.
    const auto escolhido = raiz.caminho() / "Certificado da Empresa.P12";
    std::filesystem::copy_file(certificado("moderno.pfx"), escolhido);
    const std::string resumo = R"({"titular":"EMPRESA TESTE LTDA","cnpj":"11222333000181","validade":"2099-12-31"})";
    EXPECT_EQ(texto(escolher(escolhido, "segredo")), resumo);
    // Equal content shows the stored copy is the chosen file unchanged, now under the fixed name
    // nfse-certificado.pfx.
    EXPECT_TRUE(ler_arquivo_inteiro(pasta_dados_aplicativo() / "nfse-certificado.pfx") ==
                ler_arquivo_inteiro(escolhido));
    EXPECT_EQ(texto(teste::executar(nfse_certificado, "nfse_certificado")), resumo);

    // An empty password still opens the dialog; a protected file then does not open.
    EXPECT_EQ(texto(escolher(certificado("outra.pfx"), "")), "erro: " + std::string(PFX_NAO_ABRIU));
    // One filter is recorded per dialog opened, so three means the empty-password call still
    // opened its dialog before the file failed.
    EXPECT_EQ(dialogos_falsos.filtros.size(), 3u);
    EXPECT_EQ(texto(escolher(std::nullopt, "")), "null");
    // Both the failed choice and the cancelled one leave the earlier certificate in place.
    EXPECT_EQ(texto(teste::executar(nfse_certificado, "nfse_certificado")), resumo);

    EXPECT_EQ(texto(teste::executar(nfse_esquecer_certificado, "nfse_esquecer_certificado")), "null");
    // Forgetting when nothing is stored is not an error and again yields null.
    EXPECT_EQ(texto(teste::executar(nfse_esquecer_certificado, "nfse_esquecer_certificado")), "null");
    EXPECT_EQ(texto(teste::executar(nfse_certificado, "nfse_certificado")), "null");
}

TEST_F(ComandosCertificado, AMissingPasswordFailsBeforeAnyDialog) {
    // The argument check fails with the generic invalid-args message, and the empty filter list
    // shows no dialog was opened.
    EXPECT_EQ(texto(teste::executar(nfse_escolher_certificado, "nfse_escolher_certificado")),
              "erro: invalid args `senha` for command `nfse_escolher_certificado`: command nfse_escolher_certificado "
              "missing required key senha");
    EXPECT_TRUE(dialogos_falsos.filtros.empty());
}

}  // namespace
}  // namespace quintara
