#include "cofre/senha_de_teste.hpp"
#include "cofre/config.hpp"

#include "cofre/arquivos.hpp"
#include "cofre/caminhos.hpp"
#include "cofre/conteudo_cifrado.hpp"
#include "cofre/controle.hpp"
#include "cofre/pastas_neutras.hpp"
#include "cofre/protecao.hpp"
#include "cofre/vez_da_senha.hpp"
#include "cripto/arquivo_cifrado.hpp"
#include "cripto/codigo_recuperacao.hpp"
#include "cripto/senha.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

namespace quintara {
namespace {

using teste::abrir_pelo_formato;
using teste::chave_pelo_arquivo;
using teste::erro_de;
using teste::selado;

const std::string SENHA = "senha forte do consultório";
const std::string ESCOLHA = "Escolha a pasta do cofre primeiro.";
const std::string REGRA = "A senha precisa ter pelo menos 10 caracteres.";
const std::string INCORRETA = "Senha incorreta.";
const std::string SEM_ARQUIVO = "Arquivo da senha do cofre não encontrado.";

// A small plain vault: two active patients, one closed, documents of each kind, history, a
// template and the explanation file.
class Protecao : public teste::ComSenha {
protected:
    Protecao() {
        const std::vector<std::pair<std::string, Controle>> pacientes = {
            {"Pacientes/Ana Souza (2024-05)", Controle{"pac-ana", "2024-05-02T10:00:00-03:00", {}, {}}},
            {"Pacientes/Bruno Lima (2023-12)", Controle{{}, "2023-12-01T08:30:00-03:00", {}, {}}},
            {"Encerrados/Carla Dias (2021-01)",
             Controle{{}, "2021-01-10T14:00:00-03:00", "2022-02-01T09:00:00-03:00", {}}},
        };
        for (const auto& [pasta, registro] : pacientes) {
            escrever(pasta + "/.cofre.json", serializar_controle(registro));
            escrever(pasta + "/2024-05-02 Anamnese.md", "# Anamnese de " + pasta + "\n\nQueixa principal: sono.\n");
            escrever(pasta + "/Sessões/2024-05-09/Evolução.md", "Evolução de " + pasta);
            escrever(pasta + "/anexos/foto.png", std::string("\x89PNG\r\n\x1a\n\0\0", 10) + pasta);
            escrever(pasta + "/Exame.pdf", "%PDF-1.4 " + pasta);
            escrever(".historico/" + pasta + "/2024-05-02 Anamnese.md/2024-05-02_10-00-00.md", "versão de " + pasta);
        }
        escrever("Modelos/Meus modelos/Relatório.md", "# Relatório\n");
        escrever("LEIA-ME.md", "leia");
        original = teste::fotografar(cofre);
    }

    void escrever(const std::string& relativo, std::string_view bytes) {
        teste::escrever_arquivo(cofre / relativo, bytes);
    }

    std::string senha_do_estado() { return ler_json_estrito(pedir("estado"))->at("senha"); }

    // Protected and locked, with cheap derivations; answers the recovery code.
    std::string proteger_barato(const std::string& senha = SENHA) {
        const std::string codigo = proteger_cofre(cofre, senha, teste::KDF_BARATO);
        trancar_cofre();
        return codigo;
    }

    // What a protected vault must look like: each managed file sealed under `chave` and opening to
    // its original bytes, each folder neutral with the patient's name only in its record, and
    // everything else as it was.
    void conferir_convertido(const Chave& chave) {
        std::set<std::string> nomes;
        for (const auto& [relativo, bytes] : teste::fotografar(cofre)) {
            if (relativo == ".cofre-trancado.json") continue;
            const bool gerido = relativo.starts_with("Pacientes/") || relativo.starts_with("Encerrados/") ||
                                relativo.starts_with(".historico/");
            if (!gerido) {
                EXPECT_EQ(bytes, original.at(relativo)) << relativo;
                continue;
            }
            for (const char* nome : {"Ana Souza", "Bruno Lima", "Carla Dias"}) {
                EXPECT_EQ(relativo.find(nome), std::string::npos) << relativo << " names a patient";
            }
            ASSERT_TRUE(selado(bytes)) << relativo;
            const auto aberto = abrir_pelo_formato(chave, bytes);
            ASSERT_TRUE(aberto) << relativo;
            if (relativo.ends_with("/.cofre.json")) {
                const auto registro = interpretar_controle(*aberto);
                ASSERT_TRUE(registro && registro->nome) << relativo;
                nomes.insert(*registro->nome);
            }
        }
        EXPECT_EQ(nomes, (std::set<std::string>{"Ana Souza", "Bruno Lima", "Carla Dias"}));
    }

    Chave chave_da_senha(const std::string& senha = SENHA) {
        auto chave = chave_pelo_arquivo(cofre, senha);
        EXPECT_TRUE(chave) << "the password does not open the password file";
        return chave.value_or(Chave{});
    }

    void abrir_janela_falsa(const std::string& rotulo) {
        DescricaoJanela descricao;
        descricao.rotulo = rotulo;
        janelas_falsas.abrir(descricao);
    }

    std::map<std::string, std::string> original;
};

// The whole command, with the production parameters, checked against libargon2 and libsodium.
// The document windows have closed, saving into the vault as it was, before anything changed.
TEST_F(Protecao, ProtectingThroughTheRouter) {
    for (const char* rotulo : {"main", "doc-0123456789abcdef", "painel"}) abrir_janela_falsa(rotulo);
    using Fotografia = std::map<std::string, std::string>;
    std::vector<Fotografia> ao_fechar;
    janelas_falsas.ao_fechar = [&](std::string_view) { ao_fechar.push_back(teste::fotografar(cofre)); };
    const Fotografia antes = teste::fotografar(cofre);
    const std::string resposta = pedir("proteger_com_senha", {{"senha", SENHA}});
    EXPECT_EQ(ao_fechar, std::vector<Fotografia>{antes});
    EXPECT_EQ(janelas_falsas.rotulos(), (std::vector<std::string>{"main", "painel"}));
    const auto codigo = ler_json_estrito(resposta);
    ASSERT_TRUE(codigo && codigo->is_string()) << resposta;
    EXPECT_TRUE(std::regex_match(codigo->get<std::string>(), std::regex("^([A-HJ-NP-Z2-9]{4}-){5}[A-HJ-NP-Z2-9]{4}$")))
        << *codigo;
    const auto registro = ler_json_estrito(teste::ler_arquivo(arquivo_de_senha()));
    ASSERT_TRUE(registro);
    EXPECT_EQ((*registro)["versao"], 1);
    EXPECT_EQ((*registro)["kdf"].dump(), R"({"m_kib":65536,"t":3,"p":1})");
    const Chave chave = chave_da_senha();
    const auto pelo_codigo = chave_pelo_arquivo(cofre, normalizar_codigo(codigo->get<std::string>()), true);
    ASSERT_TRUE(pelo_codigo);
    EXPECT_TRUE(teste::mesma_chave(*pelo_codigo, chave));
    conferir_convertido(chave);
    EXPECT_EQ(senha_do_estado(), "aberto");
}

TEST_F(Protecao, ProtectionRefusalsComeInOrderAndChangeNothing) {
    struct Caso {
        std::string senha;
        bool protegido;
        bool com_pasta;
        std::string frase;
    };
    const std::vector<Caso> casos = {
        {"123456789", false, false, ESCOLHA},
        {"123456789", false, true, REGRA},
        {"123456789", true, true, REGRA},
        {"1234567890", true, true, "Este cofre já tem senha."},
    };
    for (const Caso& caso : casos) {
        if (caso.protegido) teste::escrever_arquivo(arquivo_de_senha(), "{}");
        if (!caso.com_pasta) alterar_config([](Config& c) { c.pasta_cofre.reset(); });
        const auto antes = teste::fotografar(cofre);
        EXPECT_EQ(pedir("proteger_com_senha", {{"senha", caso.senha}}), caso.frase) << caso.senha;
        EXPECT_EQ(teste::fotografar(cofre), antes);
        EXPECT_FALSE(tem_chave_sessao());
        std::filesystem::remove(arquivo_de_senha());
        alterar_config([&](Config& c) { c.pasta_cofre = cofre.string(); });
    }
}

TEST_F(Protecao, EachProtectionHasItsOwnCodeSaltsAndKey) {
    const std::string primeiro = proteger_barato();
    const std::string arquivo1 = teste::ler_arquivo(arquivo_de_senha());
    const Chave chave1 = chave_da_senha();
    remover_senha_do_cofre(cofre, SENHA);
    EXPECT_EQ(teste::fotografar(cofre), original) << "removal gives back the plain vault byte for byte";
    const std::string segundo = proteger_barato();
    EXPECT_NE(primeiro, segundo);
    const auto r1 = ler_json_estrito(arquivo1), r2 = ler_json_estrito(teste::ler_arquivo(arquivo_de_senha()));
    EXPECT_NE((*r1)["sal_senha"], (*r2)["sal_senha"]);
    EXPECT_NE((*r1)["sal_recuperacao"], (*r2)["sal_recuperacao"]);
    EXPECT_FALSE(teste::mesma_chave(chave1, chave_da_senha()));
}

TEST_F(Protecao, AnEmptyVaultIsProtectedAndOpened) {
    std::filesystem::remove_all(cofre);
    std::filesystem::create_directories(cofre);
    const std::string codigo = proteger_barato();
    EXPECT_EQ(codigo.size(), 29u);
    EXPECT_EQ(pedir("abrir_cofre", {{"senha", SENHA}}), "null");
    EXPECT_EQ(senha_do_estado(), "aberto");
}

TEST_F(Protecao, OpeningRefusesAWrongPasswordAndChangesNothing) {
    EXPECT_EQ(pedir("abrir_cofre", {{"senha", SENHA}}), SEM_ARQUIVO) << "a plain vault has no password to open";
    proteger_barato();
    const auto antes = teste::fotografar(cofre);
    EXPECT_EQ(pedir("abrir_cofre", {{"senha", SENHA + " "}}), INCORRETA);
    EXPECT_FALSE(tem_chave_sessao());
    const Chave outra = teste::chave_de(1);
    definir_chave_sessao(outra);
    EXPECT_EQ(pedir("abrir_cofre", {{"senha", "curta"}}), INCORRETA);
    EXPECT_TRUE(teste::mesma_chave(*obter_chave_sessao(), outra)) << "the store keeps what it held";
    EXPECT_EQ(teste::fotografar(cofre), antes);

    teste::escrever_arquivo(arquivo_de_senha(), "{");
    EXPECT_EQ(pedir("abrir_cofre", {{"senha", SENHA}}), "Arquivo da senha do cofre danificado.");
    alterar_config([](Config& c) { c.pasta_cofre.reset(); });
    EXPECT_EQ(pedir("abrir_cofre", {{"senha", SENHA}}), ESCOLHA);
}

// An opening runs the conversion again: whatever a stopped protection or removal left plain or
// readable is sealed and made neutral, the name of a folder without `nome` taken from its
// readable folder name.
TEST_F(Protecao, OpeningCompletesAnInterruptedConversion) {
    gravar_cabecalho(cofre, nova_protecao(SENHA, teste::KDF_BARATO).cabecalho);  // protection stopped here
    EXPECT_EQ(senha_do_estado(), "trancado");
    EXPECT_EQ(pedir("abrir_cofre", {{"senha", SENHA}}), "null");
    EXPECT_EQ(senha_do_estado(), "aberto");
    conferir_convertido(chave_da_senha());

    // A removal that stopped after the names and half the files.
    const Chave chave = chave_da_senha();
    devolver_nomes_legiveis(cofre, chave);
    int metade = 0;
    for (const auto& [relativo, bytes] : teste::fotografar(cofre)) {
        if (selado(bytes) && metade++ % 2 == 0)
            teste::escrever_arquivo(cofre / relativo, *abrir_pelo_formato(chave, bytes));
    }
    trancar_cofre();
    EXPECT_EQ(pedir("abrir_cofre", {{"senha", SENHA}}), "null");
    conferir_convertido(chave);
}

// Interrupted writes leave "<name>.salvando" beside the file they were to replace, plain text
// included. Protecting, opening and removing the password delete them.
TEST_F(Protecao, LeftoversOfInterruptedWritesDoNotOutliveThePasses) {
    const auto sobras = [&] {
        std::vector<std::string> achadas;
        for (const auto& [relativo, bytes] : teste::fotografar(cofre)) {
            if (relativo.ends_with(".salvando")) achadas.push_back(relativo);
        }
        return achadas;
    };
    escrever("Pacientes/Ana Souza (2024-05)/2024-05-02 Anamnese.md.salvando", "Queixa principal: texto simples.");
    escrever("Encerrados/Carla Dias (2021-01)/.cofre.json.salvando", R"({"criado_em": "", "nome": "Carla Dias"})");
    proteger_barato();
    EXPECT_EQ(sobras(), std::vector<std::string>{});
    conferir_convertido(chave_da_senha());

    // A removal stopped while writing a plain version back; then a sealed save was interrupted.
    const std::filesystem::path historico =
        std::filesystem::directory_iterator(cofre / ".historico/Pacientes")->path() / "2024-05-02 Anamnese.md";
    teste::escrever_arquivo(historico / "2024-05-03_10-00-00.md.salvando", "versão em texto simples");
    EXPECT_EQ(pedir("abrir_cofre", {{"senha", SENHA}}), "null");
    EXPECT_EQ(sobras(), std::vector<std::string>{});
    escrever("Pacientes/nova.md.salvando", cifrar_conteudo(chave_da_senha(), "selada"));
    EXPECT_EQ(pedir("remover_senha", {{"senha", SENHA}}), "null");
    EXPECT_EQ(teste::fotografar(cofre), original);
}

// Another process saving through an opening, with no share in this process's write lock: its
// temporary file is never deleted from under it, so every save completes.
TEST_F(Protecao, ASaveRunningDuringTheOpeningCompletes) {
    proteger_barato();
    const Chave chave = chave_da_senha();
    const std::filesystem::path nota = cofre / "Pacientes/nota.md";
    std::atomic<bool> parar = false;
    std::vector<std::string> falhas;
    std::string ultima;
    std::thread outro([&] {
        for (int n = 0; !parar || n < 50; ++n) {
            ultima = "nota " + std::to_string(n);
            try {
                gravar_atomico(nota, cifrar_conteudo(chave, ultima));
            } catch (const Erro& erro) {
                falhas.push_back(erro.what());
            }
        }
    });
    for (int i = 0; i < 5; ++i) EXPECT_EQ(pedir("abrir_cofre", {{"senha", SENHA}}), "null");
    parar = true;
    outro.join();
    EXPECT_EQ(falhas, std::vector<std::string>{});
    EXPECT_EQ(abrir_pelo_formato(chave, teste::ler_arquivo(nota)), ultima);
    EXPECT_FALSE(std::filesystem::exists(caminho_temporario(nota)));
}

// A record that cannot be read never keeps the user out: the opening succeeds, each such folder
// stays exactly as it is, name and record, and the others are converted.
TEST_F(Protecao, AnUnreadableRecordDoesNotKeepTheVaultShut) {
    proteger_barato();
    const Chave chave = chave_da_senha();
    std::map<std::string, std::string> danificados;  // folder -> the record's bytes
    for (const char* area : {"Pacientes", "Encerrados"}) {
        for (const auto& entrada : std::filesystem::directory_iterator(cofre / area)) {
            std::string bytes = teste::ler_arquivo(entrada.path() / ".cofre.json");
            switch (danificados.size()) {
                case 0: bytes[40] = static_cast<char>(bytes[40] ^ 1); break;         // one bit off: does not open
                case 1: bytes = cifrar_conteudo(teste::chave_de(9), bytes); break;   // another vault's key
                default: bytes = cifrar_conteudo(chave, "{\"criado_em\": "); break;  // opens, but cut short
            }
            teste::escrever_arquivo(entrada.path() / ".cofre.json", bytes);
            danificados[obter_caminho_relativo(cofre, entrada.path())] = bytes;
        }
    }
    ASSERT_EQ(danificados.size(), 3u);
    // A patient added by hand while the vault was locked, still readable and plain.
    escrever("Pacientes/Diego Reis (2024-06)/2024-06-01 Anamnese.md", "anamnese de Diego");

    EXPECT_EQ(pedir("abrir_cofre", {{"senha", SENHA}}), "null");
    EXPECT_EQ(senha_do_estado(), "aberto");
    for (const auto& [pasta, bytes] : danificados) {
        EXPECT_EQ(teste::ler_arquivo(cofre / pasta / ".cofre.json"), bytes) << pasta;
    }
    EXPECT_FALSE(std::filesystem::exists(cofre / "Pacientes/Diego Reis (2024-06)"));
    int convertidas = 0;
    for (const auto& entrada : std::filesystem::directory_iterator(cofre / "Pacientes")) {
        if (danificados.contains(obter_caminho_relativo(cofre, entrada.path()))) continue;
        ++convertidas;
        EXPECT_EQ(entrada.path().filename().string().substr(0, 9), "Paciente ");
        const auto registro = abrir_pelo_formato(chave, teste::ler_arquivo(entrada.path() / ".cofre.json"));
        ASSERT_TRUE(registro);
        EXPECT_EQ(interpretar_controle(*registro)->nome, "Diego Reis");
        EXPECT_EQ(abrir_pelo_formato(chave, teste::ler_arquivo(entrada.path() / "2024-06-01 Anamnese.md")),
                  "anamnese de Diego");
    }
    EXPECT_EQ(convertidas, 1);
    const auto lista = ler_json_estrito(pedir("pacientes_cofre"));
    ASSERT_TRUE(lista && lista->is_array());
    EXPECT_EQ(lista->size(), 4u);
}

// Protecting a vault with an unreadable record answers the recovery code: that folder keeps its
// name, its record keeps its bytes (sealed like every managed file) and every document in it is
// sealed all the same. Removing the password then gives the vault back byte for byte.
TEST_F(Protecao, ProtectionSealsTheFolderOfAnUnreadableRecord) {
    const std::string danificado = "{\"criado_em\": ";
    escrever("Pacientes/Bruno Lima (2023-12)/.cofre.json", danificado);
    original = teste::fotografar(cofre);
    EXPECT_EQ(proteger_barato().size(), 29u);
    const Chave chave = chave_da_senha();
    for (const auto& [relativo, bytes] : teste::fotografar(cofre)) {
        if (relativo.starts_with("Pacientes/") || relativo.starts_with("Encerrados/") ||
            relativo.starts_with(".historico/")) {
            EXPECT_TRUE(abrir_pelo_formato(chave, bytes)) << relativo << " is not sealed";
        }
    }
    EXPECT_EQ(abrir_pelo_formato(chave, teste::ler_arquivo(cofre / "Pacientes/Bruno Lima (2023-12)/.cofre.json")),
              danificado);
    EXPECT_EQ(pedir("remover_senha", {{"senha", SENHA}}), "null");
    EXPECT_EQ(teste::fotografar(cofre), original);
}

TEST_F(Protecao, RemovalFinishesWhatAStoppedRemovalLeft) {
    proteger_barato();
    const Chave chave = chave_da_senha();
    // Stopped between a folder's rename and its record: the record still holds the name.
    for (const auto& entrada : std::filesystem::directory_iterator(cofre / "Pacientes")) {
        const Controle registro = ler_controle_para_alterar(cofre, entrada.path(), chave);
        const std::string legivel = *registro.nome + " (" + entrada.path().filename().string().substr(15, 7) + ")";
        std::filesystem::rename(entrada.path(), cofre / "Pacientes" / legivel);
        std::filesystem::rename(cofre / ".historico/Pacientes" / entrada.path().filename(),
                                cofre / ".historico/Pacientes" / legivel);
        break;
    }
    EXPECT_EQ(pedir("remover_senha", {{"senha", SENHA}}), "null");
    EXPECT_EQ(teste::fotografar(cofre), original);
    EXPECT_FALSE(tem_chave_sessao());
    EXPECT_EQ(senha_do_estado(), "nao");
}

// A patient folder deleted outside the program leaves its history under the patient's name:
// protecting hides that name too, a patient created afterwards starts with no versions, and
// removing the password completes with every history where it belongs.
TEST_F(Protecao, AnOrphanHistoryIsHiddenNeverInheritedAndNeverInTheWay) {
    // Of this month, the month a patient created now is named for.
    const std::string mes = teste::data_do_sistema("+%Y-%m");
    escrever(".historico/Pacientes/Pedro Arco-Íris (" + mes + ")/Consulta.md/2026-12-01_10-00-00.md",
             "versão do Pedro que saiu");
    proteger_cofre(cofre, SENHA, teste::KDF_BARATO);
    const Chave chave = chave_da_senha();
    std::string guardada;  // where the orphan's version went
    for (const auto& entrada : std::filesystem::recursive_directory_iterator(cofre / ".historico")) {
        EXPECT_EQ(entrada.path().string().find("Pedro"), std::string::npos) << entrada.path();
        if (entrada.is_regular_file() &&
            abrir_pelo_formato(chave, teste::ler_arquivo(entrada.path())) == "versão do Pedro que saiu") {
            guardada = std::filesystem::relative(entrada.path(), cofre).string();
        }
    }
    EXPECT_TRUE(std::regex_match(guardada, std::regex(R"(\.historico/Pacientes/Paciente \d{4} \()" + mes +
                                                      R"(\)/Consulta\.md/.*)")))
        << guardada;

    const std::string novo = ler_json_estrito(pedir("criar_paciente", {{"nome", "Pedro Arco-Íris"}}))->get<std::string>();
    EXPECT_FALSE(std::filesystem::exists(cofre / ".historico" / novo)) << novo;
    EXPECT_EQ(pedir("versoes", {{"caminho", novo + "/Consulta.md"}}), "[]");
    // Versions of the new patient's own.
    escrever(".historico/" + novo + "/Consulta.md/2026-12-14_09-00-00.md", cifrar_conteudo(chave, "versão do Pedro de agora"));

    EXPECT_EQ(pedir("remover_senha", {{"senha", SENHA}}), "null");
    EXPECT_FALSE(std::filesystem::exists(arquivo_de_senha()));
    const std::string legivel = "Pacientes/Pedro Arco-Íris (" + mes + ")";
    EXPECT_TRUE(std::filesystem::is_directory(cofre / legivel)) << legivel;
    EXPECT_EQ(teste::ler_arquivo(cofre / ".historico" / legivel / "Consulta.md/2026-12-14_09-00-00.md"),
              "versão do Pedro de agora");
    EXPECT_EQ(teste::ler_arquivo(cofre / guardada), "versão do Pedro que saiu");
}

TEST_F(Protecao, RemovalRefusalsAndSuccess) {
    EXPECT_EQ(pedir("remover_senha", {{"senha", SENHA}}), SEM_ARQUIVO);
    proteger_barato();
    const auto antes = teste::fotografar(cofre);
    EXPECT_EQ(pedir("remover_senha", {{"senha", "senha errada mas longa"}}), INCORRETA);
    EXPECT_EQ(teste::fotografar(cofre), antes);
    EXPECT_FALSE(tem_chave_sessao());

    EXPECT_EQ(pedir("remover_senha", {{"senha", SENHA}}), "null");
    EXPECT_EQ(teste::fotografar(cofre), original);
    EXPECT_FALSE(tem_chave_sessao());
    EXPECT_EQ(senha_do_estado(), "nao");
    alterar_config([](Config& c) { c.pasta_cofre.reset(); });
    EXPECT_EQ(pedir("remover_senha", {{"senha", SENHA}}), ESCOLHA);
}

// A file that cannot be opened stops the removal with its name; the vault stays protected and
// open, every folder readable.
TEST_F(Protecao, RemovalStopsAtAFileOfAnotherVault) {
    proteger_barato();
    teste::escrever_arquivo(cofre / "Pacientes/alheio.md", cifrar_conteudo(teste::chave_de(9), "de outro cofre"));
    EXPECT_EQ(pedir("remover_senha", {{"senha", SENHA}}),
              "Arquivo danificado ou de outro cofre. (Pacientes/alheio.md)");
    EXPECT_TRUE(std::filesystem::exists(arquivo_de_senha()));
    EXPECT_EQ(senha_do_estado(), "aberto");
    for (const char* pasta :
         {"Pacientes/Ana Souza (2024-05)", "Pacientes/Bruno Lima (2023-12)", "Encerrados/Carla Dias (2021-01)"}) {
        EXPECT_TRUE(std::filesystem::is_directory(cofre / pasta)) << pasta;
    }
}

// Saves go on while the password is removed; none may be left sealed once the password file,
// and with it the only way to open them, is gone.
TEST_F(Protecao, RemovingWhileAnotherThreadSavesLeavesNoEncryptedFile) {
    for (int rodada = 0; rodada < 5; ++rodada) {
        proteger_cofre(cofre, SENHA, teste::KDF_BARATO);  // open
        std::atomic<bool> parar = false;
        std::string ultimo_salvo;
        std::thread salvador([&] {
            // The record of a folder that keeps its neutral name through the removal.
            const std::filesystem::path pasta = cofre / "Pacientes/Sem nome no registro";
            std::filesystem::create_directories(pasta);
            for (int n = 0; !parar; ++n) {
                const std::string texto = "salvamento " + std::to_string(n);
                try {
                    gravar_arquivo_cofre(cofre, pasta / "nota.md", texto);
                    ultimo_salvo = texto;
                } catch (const Erro&) {
                }
            }
        });
        const std::string resposta = pedir("remover_senha", {{"senha", SENHA}});
        parar = true;
        salvador.join();
        ASSERT_EQ(resposta, "null");
        for (const auto& [relativo, bytes] : teste::fotografar(cofre)) {
            EXPECT_FALSE(selado(bytes)) << relativo << " stayed sealed (round " << rodada << ")";
        }
        EXPECT_EQ(teste::ler_arquivo(cofre / "Pacientes/Sem nome no registro/nota.md"), ultimo_salvo);
        std::filesystem::remove_all(cofre / "Pacientes/Sem nome no registro");
    }
}

TEST_F(Protecao, ChangingThePasswordKeepsTheRecoveryHalfByteForByte) {
    const std::string codigo = proteger_barato();
    const std::string antes = teste::ler_arquivo(arquivo_de_senha());
    const Chave chave = chave_da_senha();

    // The order of the checks: the current password first, the rule on the new one after.
    EXPECT_EQ(pedir("trocar_senha", {{"atual", "errada errada"}, {"nova", "1234"}}), INCORRETA);
    EXPECT_EQ(pedir("trocar_senha", {{"atual", SENHA}, {"nova", "123456789"}}), REGRA);
    EXPECT_EQ(teste::ler_arquivo(arquivo_de_senha()), antes);

    const auto vault_antes = teste::fotografar(cofre);
    EXPECT_EQ(pedir("trocar_senha", {{"atual", SENHA}, {"nova", "outra senha longa"}}), "null");
    EXPECT_EQ(senha_do_estado(), "trancado") << "a locked vault stays locked";
    const std::string depois = teste::ler_arquivo(arquivo_de_senha());
    // The lines of the recovery half, the version and the parameters are the same bytes.
    auto linhas_sem_senha = [](const std::string& texto) {
        std::string resto;
        std::istringstream linhas(texto);
        for (std::string linha; std::getline(linhas, linha);) {
            if (linha.find("\"sal_senha\"") == std::string::npos &&
                linha.find("\"chave_pela_senha\"") == std::string::npos) {
                resto += linha + "\n";
            }
        }
        return resto;
    };
    EXPECT_EQ(linhas_sem_senha(depois), linhas_sem_senha(antes));
    EXPECT_NE(depois, antes);
    EXPECT_FALSE(chave_pelo_arquivo(cofre, SENHA));
    EXPECT_TRUE(teste::mesma_chave(chave_da_senha("outra senha longa"), chave));
    EXPECT_TRUE(teste::mesma_chave(*chave_pelo_arquivo(cofre, normalizar_codigo(codigo), true), chave));
    auto sem_arquivo_de_senha = [](auto fotografia) {
        fotografia.erase(".cofre-trancado.json");
        return fotografia;
    };
    EXPECT_EQ(sem_arquivo_de_senha(teste::fotografar(cofre)), sem_arquivo_de_senha(vault_antes));

    // An open vault stays open with the same key; the same password again changes the salt.
    EXPECT_EQ(pedir("abrir_cofre", {{"senha", "outra senha longa"}}), "null");
    const std::string aberto = teste::ler_arquivo(arquivo_de_senha());
    EXPECT_EQ(pedir("trocar_senha", {{"atual", "outra senha longa"}, {"nova", "outra senha longa"}}), "null");
    EXPECT_EQ(senha_do_estado(), "aberto");
    EXPECT_TRUE(teste::mesma_chave(*obter_chave_sessao(), chave));
    EXPECT_NE(teste::ler_arquivo(arquivo_de_senha()), aberto);
    EXPECT_TRUE(chave_pelo_arquivo(cofre, "outra senha longa"));

    std::filesystem::remove(arquivo_de_senha());
    EXPECT_EQ(pedir("trocar_senha", {{"atual", SENHA}, {"nova", "1234567890"}}), SEM_ARQUIVO);
    alterar_config([](Config& c) { c.pasta_cofre.reset(); });
    EXPECT_EQ(pedir("trocar_senha", {{"atual", SENHA}, {"nova", "1234"}}), ESCOLHA);
}

TEST_F(Protecao, OpeningWithTheRecoveryCode) {
    alterar_config([](Config& c) { c.pasta_cofre.reset(); });
    EXPECT_EQ(pedir("abrir_com_codigo", {{"codigo", "x"}, {"novaSenha", "123456789"}}), REGRA)
        << "the rule comes before the vault folder";
    EXPECT_EQ(pedir("abrir_com_codigo", {{"codigo", "x"}, {"novaSenha", "1234567890"}}), ESCOLHA);
    alterar_config([&](Config& c) { c.pasta_cofre = cofre.string(); });

    const std::string codigo = proteger_barato();
    const std::string antes = teste::ler_arquivo(arquivo_de_senha());
    const Chave chave = chave_da_senha();
    std::string errado = codigo;
    errado[0] = errado[0] == 'A' ? 'B' : 'A';
    EXPECT_EQ(pedir("abrir_com_codigo", {{"codigo", errado}, {"novaSenha", "nova senha 1"}}),
              "Código de recuperação incorreto.");
    EXPECT_EQ(senha_do_estado(), "trancado");
    EXPECT_EQ(teste::ler_arquivo(arquivo_de_senha()), antes);

    // Typed in lower case with spaces; the conversion runs again (a plain file is sealed).
    teste::escrever_arquivo(cofre / "Pacientes/copiado.md", "copiado para o cofre");
    std::string digitado;
    for (char c : codigo) digitado += c == '-' ? ' ' : static_cast<char>(std::tolower(c));
    EXPECT_EQ(pedir("abrir_com_codigo", {{"codigo", " " + digitado + " "}, {"novaSenha", "nova senha 1"}}), "null");
    EXPECT_EQ(senha_do_estado(), "aberto");
    EXPECT_EQ(abrir_pelo_formato(chave, teste::ler_arquivo(cofre / "Pacientes/copiado.md")), "copiado para o cofre");
    EXPECT_FALSE(chave_pelo_arquivo(cofre, SENHA));
    EXPECT_TRUE(chave_pelo_arquivo(cofre, "nova senha 1"));
    trancar_cofre();
    EXPECT_EQ(pedir("abrir_cofre", {{"senha", SENHA}}), INCORRETA);
    EXPECT_EQ(pedir("abrir_cofre", {{"senha", "nova senha 1"}}), "null");

    // Again, on an open vault, with the code as shown: the second new password is in force.
    EXPECT_EQ(pedir("abrir_com_codigo", {{"codigo", codigo}, {"novaSenha", "nova senha 2"}}), "null");
    EXPECT_FALSE(chave_pelo_arquivo(cofre, "nova senha 1"));
    EXPECT_TRUE(teste::mesma_chave(chave_da_senha("nova senha 2"), chave));
    EXPECT_TRUE(teste::mesma_chave(*chave_pelo_arquivo(cofre, normalizar_codigo(codigo), true), chave));
}

TEST_F(Protecao, LockingWipesTheKeyAndAlwaysAnswersNull) {
    EXPECT_EQ(pedir("trancar_agora"), "null") << "a plain vault";
    proteger_cofre(cofre, SENHA, teste::KDF_BARATO);
    EXPECT_EQ(senha_do_estado(), "aberto");
    const auto antes = teste::fotografar(cofre);
    EXPECT_EQ(pedir("trancar_agora"), "null");
    EXPECT_EQ(senha_do_estado(), "trancado");
    EXPECT_FALSE(obter_chave_sessao());
    EXPECT_EQ(pedir("trancar_agora"), "null") << "already locked";
    EXPECT_EQ(teste::fotografar(cofre), antes) << "locking touches no file";
    EXPECT_EQ(erro_de([&] { ler_arquivo_cofre(cofre, cofre / "LEIA-ME.md"); }), std::string(FRASE_COFRE_TRANCADO));
}

// Only windows whose label begins with exactly "doc-" are asked to close, byte for byte.
TEST_F(Protecao, LockingClosesEveryDocumentWindowAndNoOther) {
    const std::vector<std::string> rotulos = {
        "main", "doc-0123456789abcdef", "painel", "doc-", "doc", "Doc-0123456789abcdef", "docs",
        "do",   "doc-fedcba9876543210", ""};
    for (const std::string& rotulo : rotulos) abrir_janela_falsa(rotulo);
    janelas_falsas.recusar.insert("doc-0123456789abcdef");  // one that fails does not stop the others
    definir_chave_sessao(teste::chave_de(1));
    EXPECT_EQ(pedir("trancar_agora"), "null");
    EXPECT_FALSE(tem_chave_sessao());
    EXPECT_EQ(janelas_falsas.pedidos_de_fechar,
              (std::vector<std::string>{"doc-0123456789abcdef", "doc-", "doc-fedcba9876543210"}));
    EXPECT_EQ(janelas_falsas.rotulos(), (std::vector<std::string>{"main", "doc-0123456789abcdef", "painel", "doc",
                                                                  "Doc-0123456789abcdef", "docs", "do", ""}));

    janelas_falsas.pedidos_de_fechar.clear();
    EXPECT_EQ(pedir("trancar_agora"), "null") << "the window that refused is asked again, and only it";
    EXPECT_EQ(janelas_falsas.pedidos_de_fechar, std::vector<std::string>{"doc-0123456789abcdef"});
}

// A print or save dialog does not outlive the lock over a window that shows the vault: a document
// window's goes with its window, main's are cancelled, and so are those of a document window that
// did not close; the panel's are left.
TEST_F(Protecao, LockingCancelsThePrintAndSaveDialogsOverMainAndTheDocumentWindowsOnly) {
    for (const char* rotulo : {"main", "doc-0123456789abcdef", "painel", "doc-fedcba9876543210", "doc", "Main"}) {
        abrir_janela_falsa(rotulo);
    }
    janelas_falsas.recusar.insert("doc-0123456789abcdef");
    definir_chave_sessao(teste::chave_de(1));
    EXPECT_EQ(pedir("trancar_agora"), "null");
    EXPECT_FALSE(tem_chave_sessao());
    EXPECT_EQ(janelas_falsas.saidas_canceladas, (std::vector<std::string>{"main", "doc-0123456789abcdef"}));
}

// A document window saves its text as it closes: the key must still be there then. One that never
// finishes closing keeps the vault open only for a bounded time.
TEST_F(Protecao, LockingWipesTheKeyOnlyAfterTheDocumentWindowsHaveClosed) {
    abrir_janela_falsa("main");
    abrir_janela_falsa("doc-0123456789abcdef");
    abrir_janela_falsa("doc-fedcba9876543210");
    definir_chave_sessao(teste::chave_de(1));
    std::vector<bool> chave_ao_fechar;
    janelas_falsas.ao_fechar = [&](std::string_view) { chave_ao_fechar.push_back(tem_chave_sessao()); };
    EXPECT_EQ(pedir("trancar_agora"), "null");
    EXPECT_EQ(chave_ao_fechar, (std::vector<bool>{true, true}));
    EXPECT_FALSE(tem_chave_sessao());

    abrir_janela_falsa("doc-1111111111111111");
    janelas_falsas.lentas.insert("doc-1111111111111111");
    definir_chave_sessao(teste::chave_de(2));
    EXPECT_EQ(pedir("trancar_agora"), "null");
    EXPECT_FALSE(tem_chave_sessao()) << "a window that does not close does not keep the vault open";
    EXPECT_EQ(janelas_falsas.rotulos(), (std::vector<std::string>{"main", "doc-1111111111111111"}));
}

// Removal closes the document windows before it checks the password, whatever the outcome; but
// not when there is no vault folder.
TEST_F(Protecao, RemovalClosesTheDocumentWindowsFirst) {
    auto abrir_janelas = [&] {
        janelas_falsas.pedidos_de_fechar.clear();
        for (const char* rotulo : {"main", "doc-1111111111111111", "painel"}) {
            if (!janelas_falsas.achar(rotulo)) abrir_janela_falsa(rotulo);
        }
    };
    const std::vector<std::string> fechada = {"doc-1111111111111111"};
    abrir_janelas();
    EXPECT_EQ(pedir("remover_senha", {{"senha", SENHA}}), SEM_ARQUIVO);
    EXPECT_EQ(janelas_falsas.pedidos_de_fechar, fechada);
    proteger_barato();
    abrir_janelas();
    EXPECT_EQ(pedir("remover_senha", {{"senha", "senha errada mas longa"}}), INCORRETA);
    EXPECT_EQ(janelas_falsas.pedidos_de_fechar, fechada);
    abrir_janelas();
    alterar_config([](Config& c) { c.pasta_cofre.reset(); });
    EXPECT_EQ(pedir("remover_senha", {{"senha", SENHA}}), ESCOLHA);
    EXPECT_TRUE(janelas_falsas.pedidos_de_fechar.empty());
    alterar_config([&](Config& c) { c.pasta_cofre = cofre.string(); });
    EXPECT_EQ(pedir("remover_senha", {{"senha", SENHA}}), "null");
    EXPECT_EQ(janelas_falsas.pedidos_de_fechar, fechada);
    EXPECT_EQ(janelas_falsas.rotulos(), (std::vector<std::string>{"main", "painel"}));
}

// A lock that arrives while a command runs is never undone by it: the command's file work goes
// on with its own copy of the key, and the store stays empty.
TEST_F(Protecao, ALockDuringAPassLeavesTheVaultWholeAndLocked) {
    gravar_cabecalho(cofre, nova_protecao(SENHA, teste::KDF_BARATO).cabecalho);
    static std::atomic<int> selagens;
    selagens = 0;
    trocar_selagem(+[](const Chave& chave, std::string_view texto) {
        if (++selagens == 2) trancar_cofre();  // the idle timer fires in the middle of the pass
        return cifrar_conteudo(chave, texto);
    });
    const std::string resposta = pedir("abrir_cofre", {{"senha", SENHA}});
    trocar_selagem(nullptr);
    EXPECT_EQ(resposta, "null");
    EXPECT_GT(selagens.load(), 10);
    EXPECT_EQ(senha_do_estado(), "trancado");
    conferir_convertido(chave_da_senha());
}

TEST_F(Protecao, ALockAfterACommandArrivedKeepsTheKeyOut) {
    {
        const VezDaSenha vez;
        trancar_cofre();
        EXPECT_FALSE(vez.carregar_chave(teste::chave_de(1)));
        EXPECT_FALSE(tem_chave_sessao());
    }
    trancar_cofre();
    {
        const VezDaSenha vez;  // arrived after the lock
        EXPECT_TRUE(vez.carregar_chave(teste::chave_de(1)));
        EXPECT_TRUE(tem_chave_sessao());
    }
    // Choosing another vault folder locks too, and counts as a lock.
    dialogos_falsos.respostas.push_back(cofre);
    {
        const VezDaSenha vez;
        EXPECT_EQ(pedir("escolher_pasta"), Json(cofre.string()).dump());
        EXPECT_FALSE(tem_chave_sessao());
        EXPECT_FALSE(vez.carregar_chave(teste::chave_de(2)));
        EXPECT_FALSE(tem_chave_sessao());
    }
}

// Password commands take turns: while one holds the turn, another does not start.
TEST_F(Protecao, PasswordCommandsTakeTurns) {
    proteger_barato();
    const auto antes = teste::fotografar(cofre);
    std::future<std::string> abertura;
    {
        const VezDaSenha vez;
        abertura = std::async(std::launch::async, [&] { return pedir("abrir_cofre", {{"senha", SENHA}}); });
        EXPECT_EQ(abertura.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
        EXPECT_FALSE(tem_chave_sessao());
        EXPECT_EQ(teste::fotografar(cofre), antes);
    }
    EXPECT_EQ(abertura.get(), "null");
    EXPECT_EQ(senha_do_estado(), "aberto");
}

}  // namespace
}  // namespace quintara
