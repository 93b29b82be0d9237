/*
 * Tests the commands that store the professional id, link a vault folder to a patient id, open
 * panel pages in the browser and read PDFs. They run through teste::chamar or teste::rotear on a
 * ComCofre fixture whose vault is at cofre. A folder's link lives in its control record
 * .cofre.json, read back with ler_controle. Under a protected vault that record is sealed and
 * needs the session key. Refusals are compared as exact sentences, and several cases check that
 * the record or setting stays as it was.
 */
#include "cofre_de_teste.hpp"
#include "comandos.hpp"

#include "cofre/arquivos.hpp"
#include "cofre/config.hpp"
#include "cofre/controle.hpp"
#include "comum/erro.hpp"
#include "comum/identidade.hpp"
#include "cripto/arquivo_cifrado.hpp"
#include "cripto/chave_sessao.hpp"

#include <gtest/gtest.h>

namespace quintara {
namespace {

// The failure sentence returned when a protected vault has no session key, whether the read comes
// from the listing or from the record.
const std::string TRANCADO = "O cofre está trancado. Digite a senha para abrir.";

class Ligacoes : public teste::ComCofre {
protected:
    // The reply as compact JSON, or "erro: <sentence>".
    std::string pedir(const std::string& comando, const Json& args) {
        const auto r = teste::chamar(comando, args);
        // Dumps the value compactly, so a null reply compares as the text "null".
        return r.ok() ? r.valor->dump() : "erro: " + r.erro;
    }
    std::string ligar(const std::string& pasta, const Json& id) {
        return pedir("ligar_paciente", {{"pasta", pasta}, {"pacienteId", id}});
    }
    // Creates the folder, with any missing parents, inside the vault and returns its full path.
    std::filesystem::path pasta(const std::string& relativo) {
        std::filesystem::create_directories(cofre / relativo);
        return cofre / relativo;
    }
    // Reads the patient id from the folder's control record; the result is nullopt when the folder
    // is unlinked.
    std::optional<std::string> id_de(const std::string& relativo) {
        return ler_controle(cofre, cofre / relativo).paciente_id;
    }
};

TEST_F(Ligacoes, ProfessionalIsStoredUnchangedOrCleared) {
    struct Caso {
        Json id;
        std::string resposta;
        std::optional<std::string> guardado;
    };
    // The cases run in order on one config, so every refused id leaves the last accepted one,
    // 7f3a, in place. The accepted ids use only hex digits and hyphens, with their case kept. g1
    // is refused, and so are an empty id, a leading space and 41 characters.
    const std::vector<Caso> casos = {
        {"AbC-09", "null", "AbC-09"},
        {Json(nullptr), "null", std::nullopt},
        {"7f3a", "null", "7f3a"},
        {"", "erro: Código inválido.", "7f3a"},
        {" 7f3a", "erro: Código inválido.", "7f3a"},
        {"g1", "erro: Código inválido.", "7f3a"},
        {std::string(41, 'a'), "erro: Código inválido.", "7f3a"},
    };
    for (const Caso& caso : casos) {
        EXPECT_EQ(pedir("definir_profissional", {{"id", caso.id}}), caso.resposta) << caso.id.dump();
        EXPECT_EQ(ler_config().profissional, caso.guardado) << caso.id.dump();
    }
    // An absent id counts as null; the vault folder is left as it was.
    EXPECT_EQ(pedir("definir_profissional", Json::object()), "null");
    EXPECT_EQ(ler_config().profissional, std::nullopt);
    EXPECT_EQ(ler_config().pasta_cofre, cofre.string());
}

TEST_F(Ligacoes, LinkingAndUnlinkingFolders) {
    pasta("Pacientes/Ana");
    pasta("Pacientes/Bia");
    pasta("Outros/Qualquer");
    // Bia starts linked to b-1 with both timestamps set, so the unlink case can show that only the
    // id is cleared.
    gravar_controle(cofre, cofre / "Pacientes/Bia",
                    Controle{"b-1", "2024-01-02T03:04:05-03:00", "2024-02-01T00:00:00-03:00", std::nullopt});
    struct Caso {
        std::string pasta;
        Json id;
        std::string resposta;
    };
    // In order: each case runs on what the ones before it left.
    const std::vector<Caso> casos = {
        {"Pacientes/Ana", "a-1", "null"},                // no record yet: made with a creation time
        {"Pacientes/Ana", "a-1", "null"},                // relinking to the id it holds
        {"Pacientes/Bia", "a-1", "erro: Esse paciente já está ligado à pasta \"Ana\"."},
        {"Pacientes\\Ana", "a-1", "erro: Esse paciente já está ligado à pasta \"Ana\"."},  // not its own path
        {"Pacientes/Bia", Json(nullptr), "null"},        // unlinking lists nothing
        {"Outros/Qualquer", "c-1", "null"},              // any folder inside the vault
        {"Pacientes/Ninguém", "d-1", "erro: Pasta não encontrada."},
        {"Pacientes/Ana/x.md", "d-1", "erro: Pasta não encontrada."},
        {"../fora", "d-1", "erro: Caminho não permitido."},
        {"Pacientes/Ninguém", "zz", "erro: Código inválido."},  // the id is checked first
    };
    // x.md is written before the loop so the case naming it meets a file rather than a missing
    // path, and both still fail as folder not found. The duplicate-id refusal names the other
    // folder by its last component only.
    teste::escrever_arquivo(cofre / "Pacientes/Ana/x.md", "x");
    for (const Caso& caso : casos) {
        EXPECT_EQ(ligar(caso.pasta, caso.id), caso.resposta) << caso.pasta << " " << caso.id.dump();
    }
    EXPECT_EQ(id_de("Pacientes/Ana"), "a-1");
    EXPECT_EQ(id_de("Outros/Qualquer"), "c-1");
    const Controle ana = ler_controle(cofre, cofre / "Pacientes/Ana");
    // The system date command parses criado_em into epoch seconds, and the result must be within a
    // minute of now. This shows the creation time was stamped when Ana was first linked.
    const std::string lido = teste::data_do_sistema("-d '" + ana.criado_em + "' +%s");
    EXPECT_LE(std::abs(std::stol(lido) - static_cast<long>(std::time(nullptr))), 60) << ana.criado_em;
    // Unlinking keeps the other fields as they were.
    EXPECT_EQ(ler_controle(cofre, cofre / "Pacientes/Bia"),
              (Controle{std::nullopt, "2024-01-02T03:04:05-03:00", "2024-02-01T00:00:00-03:00", std::nullopt}));

    // Another folder holding the same id does not stop an unlink.
    gravar_controle(cofre, cofre / "Pacientes/Bia", Controle{"a-1", "2024-01-02T03:04:05-03:00", {}, {}});
    EXPECT_EQ(ligar("Pacientes/Ana", Json(nullptr)), "null");
    EXPECT_EQ(id_de("Pacientes/Ana"), std::nullopt);

    salvar_config({});
    EXPECT_EQ(ligar("Pacientes/Ana", "a-1"), "erro: Escolha a pasta do cofre primeiro.");
}

TEST_F(Ligacoes, ARecordThatCannotBeReadOrALockedVaultLeavesTheRecordAsItWas) {
    const auto ana = pasta("Pacientes/Ana");
    // A record that cannot be parsed is reported with its vault-relative path, and its bytes are
    // left exactly as written.
    teste::escrever_arquivo(ana / ".cofre.json", "não é o registro");
    EXPECT_EQ(ligar("Pacientes/Ana", "a-1"), "erro: Registro do paciente danificado (Pacientes/Ana/.cofre.json).");
    EXPECT_EQ(teste::ler_arquivo(ana / ".cofre.json"), "não é o registro");

    // After proteger, the record written next is stored in sealed form, as the assertion below
    // checks.
    proteger();
    gravar_controle(cofre, ana, Controle{"a-1", "2024-01-02T03:04:05-03:00", {}, "Ana Souza"});
    const std::string selado = teste::ler_arquivo(ana / ".cofre.json");
    ASSERT_TRUE(tem_forma_cifrada(selado));
    // Without the key, both linking and unlinking fail as locked, and the sealed bytes stay
    // identical.
    limpar_chave_sessao();
    EXPECT_EQ(ligar("Pacientes/Ana", "a-2"), "erro: " + TRANCADO);  // from the listing
    EXPECT_EQ(ligar("Pacientes/Ana", Json(nullptr)), "erro: " + TRANCADO);  // from the record
    EXPECT_EQ(teste::ler_arquivo(ana / ".cofre.json"), selado);

    // Open again: the new record is sealed and keeps the name that lives only in it.
    definir_chave_sessao(teste::chave_de_teste());
    EXPECT_EQ(ligar("Pacientes/Ana", "a-2"), "null");
    EXPECT_TRUE(tem_forma_cifrada(teste::ler_arquivo(ana / ".cofre.json")));
    EXPECT_EQ(ler_controle(cofre, ana), (Controle{"a-2", "2024-01-02T03:04:05-03:00", {}, "Ana Souza"}));
}

TEST_F(Ligacoes, PanelPagesOpenAtTheAddressInEffect) {
    // With no server set, the page opens at the identity's default server. After alterar_config,
    // pages open at the new origin with the page path appended.
    EXPECT_EQ(pedir("abrir_painel", {{"tela", "novo_paciente"}}), "null");
    alterar_config([](Config& config) { config.servidor = "https://clinica.exemplo.com:8443"; });
    EXPECT_EQ(pedir("abrir_painel", {{"tela", "pacientes"}}), "null");
    EXPECT_EQ(pedir("abrir_painel", {{"tela", "agenda"}}), "erro: Tela desconhecida.");
    // novo_paciente maps to /pacientes?novo=1 and pacientes maps to /pacientes. The unknown screen
    // fails without a browser call, since only two addresses were opened.
    EXPECT_EQ(navegador_falso.abertos, (std::vector<std::string>{identidade().servidor_padrao + "/pacientes?novo=1",
                                                                 "https://clinica.exemplo.com:8443/pacientes"}));
    // An Erro thrown by the browser opener becomes the command's failure sentence.
    navegador_falso.ao_abrir = [](const std::string&) { throw Erro("Nenhum navegador respondeu."); };
    EXPECT_EQ(pedir("abrir_painel", {{"tela", "pacientes"}}), "erro: Nenhum navegador respondeu.");
}

TEST_F(Ligacoes, PdfBytesByExtension) {
    // The explicit length 11 keeps the embedded NUL and 0xFF bytes, so the reply is checked as raw
    // bytes and not as C-string text.
    const std::string pdf = std::string("%PDF-1.4\n\0\xff", 11) + "fim";
    for (const char* nome : {"a.pdf", "b.PDF", "c.pdfx", "d", ".pdf"}) teste::escrever_arquivo(pasta("Pacientes/Ana") / nome, pdf);
    struct Caso {
        std::string caminho, esperado;
    };
    // Only a .pdf extension is read, in any letter case. A file named just .pdf is hidden, so it
    // is refused as a path rather than as a non-PDF.
    const std::vector<Caso> casos = {
        {"Pacientes/Ana/a.pdf", pdf},
        {"Pacientes/Ana/b.PDF", pdf},
        {"Pacientes/Ana/c.pdfx", "erro: Não é um PDF."},
        {"Pacientes/Ana/d", "erro: Não é um PDF."},
        {"Pacientes/Ana/.pdf", "erro: Caminho não permitido."},
        {"../a.pdf", "erro: Caminho não permitido."},
    };
    for (const Caso& caso : casos) {
        // ler_pdf replies with Bytes on success. Otherwise the failure sentence, prefixed with
        // erro:, is compared against the same expectation string.
        const Resposta resposta = teste::rotear("ler_pdf", Json{{"caminho", caso.caminho}});
        const auto* bytes = std::get_if<Bytes>(&resposta);
        EXPECT_EQ(bytes ? std::string(bytes->begin(), bytes->end()) : "erro: " + teste::falha_de(resposta), caso.esperado)
            << caso.caminho;
    }
    const std::string erro = teste::falha_de(teste::rotear("ler_pdf", Json{{"caminho", "Pacientes/Ana/sumiu.pdf"}}));
    // The failure for a missing file must name that file.
    EXPECT_NE(erro.find("sumiu.pdf"), std::string::npos) << erro;
}

TEST_F(Ligacoes, PdfOfAProtectedVaultIsOpenedOnlyWhileTheVaultIs) {
    proteger();
    const std::string pdf = "%PDF-1.7 selado";
    // Under protection the file is stored sealed, yet ler_pdf returns the plain bytes while the
    // key is set.
    gravar_arquivo_cofre(cofre, pasta("Pacientes/Ana") / "laudo.pdf", pdf);
    ASSERT_TRUE(tem_forma_cifrada(teste::ler_arquivo(cofre / "Pacientes/Ana/laudo.pdf")));
    const Resposta lida = teste::rotear("ler_pdf", Json{{"caminho", "Pacientes/Ana/laudo.pdf"}});
    ASSERT_TRUE(std::holds_alternative<Bytes>(lida)) << teste::falha_de(lida);
    EXPECT_EQ(std::string(std::get<Bytes>(lida).begin(), std::get<Bytes>(lida).end()), pdf);
    // Once the key is cleared, the same read fails with the locked sentence.
    limpar_chave_sessao();
    EXPECT_EQ(teste::falha_de(teste::rotear("ler_pdf", Json{{"caminho", "Pacientes/Ana/laudo.pdf"}})), TRANCADO);
}

}  // namespace
}  // namespace quintara
