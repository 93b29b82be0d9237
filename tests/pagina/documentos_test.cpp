/*
 * Exercises the vault's document commands through teste::chamar. It covers creating patient
 * folders: a plain name in an ordinary vault, and a numbered neutral name with a sealed control
 * file in a protected one. It also covers creating documents under the file-name rules, and saving
 * them with earlier texts kept under .historico. The ComCofre fixture supplies the vault path
 * `cofre` and `proteger`. Its helpers turn each command's result into a string, or "erro: " plus
 * the message, so every case compares as plain text. Separate tests cover the closing stamp and
 * the lookup of a patient by its platform id.
 */
#include "cofre_de_teste.hpp"

#include "cofre/controle.hpp"
#include "comum/erro.hpp"
#include "cripto/arquivo_cifrado.hpp"
#include "pagina/documentos.hpp"
#include "pagina/historico.hpp"

#include <gtest/gtest.h>

#include <set>
#include <sys/stat.h>
#include <thread>

namespace quintara {
namespace {

// The lock message, compared verbatim wherever a command needs a session key that is not set.
const std::string TRANCADO = "O cofre está trancado. Digite a senha para abrir.";

// Lists only the direct entries. The error_code overload reports a missing folder instead of
// throwing, so such a folder gives an empty set.
std::set<std::string> nomes_em(const std::filesystem::path& pasta) {
    std::set<std::string> nomes;
    std::error_code erro;
    for (const auto& e : std::filesystem::directory_iterator(pasta, erro)) nomes.insert(e.path().filename().string());
    return nomes;
}

// The moment an RFC 3339 text stands for, in nanoseconds, as the system's `date` reads it.
long double momento_de(const std::string& rfc3339) {
    // `+%s.%N` prints seconds since the epoch with a nine-digit fraction. stold reads it as one
    // number in the same unit as agora_em_segundos.
    return std::stold(teste::data_do_sistema("-d '" + rfc3339 + "' +%s.%N"));
}

// Current time from agora() as seconds with a fractional part, so it can bound the stamps read by
// momento_de.
long double agora_em_segundos() {
    const timespec t = agora();
    return static_cast<long double>(t.tv_sec) + static_cast<long double>(t.tv_nsec) / 1e9L;
}

// Fixture helpers: each calls one command. On success it returns the command's value; on failure
// it returns "erro: " and the message, so a failure shows up as a string mismatch.
class Documentos : public teste::ComCofre {
protected:
    std::string criar_paciente(const Json& args) {
        const auto r = teste::chamar("criar_paciente", args);
        if (!r.ok()) return "erro: " + r.erro;
        return r.valor->get<std::string>();
    }
    std::string novo(const std::string& pasta, const std::string& titulo) {
        const auto r = teste::chamar("novo_documento", {{"pasta", pasta}, {"titulo", titulo}});
        if (!r.ok()) return "erro: " + r.erro;
        return r.valor->get<std::string>();
    }
    std::string salvar(const std::string& caminho, const std::string& conteudo) {
        const auto r = teste::chamar("salvar_documento", {{"caminho", caminho}, {"conteudo", conteudo}});
        if (!r.ok()) return "erro: " + r.erro;
        // The result is dumped as JSON, so a save that returns no value reads as "null".
        return r.valor->dump();
    }
    Controle controle_de(const std::string& relativo) {
        // Reads the folder's control file through the call used before changing it. As the
        // protected-vault test shows, this also opens a sealed record.
        return ler_controle_para_alterar(cofre, cofre / relativo);
    }
};

TEST_F(Documentos, PatientFolderInAPlainVault) {
    // The month is read before and after the creations, so a run that crosses a month boundary is
    // skipped rather than failing on the folder suffix.
    const std::string mes_antes = teste::data_do_sistema("+%Y-%m");
    const long double antes = agora_em_segundos();
    const std::string ana = criar_paciente({{"nome", "  Ana Souza  "}});
    const std::string ana2 = criar_paciente({{"nome", "Ana Souza"}, {"pacienteId", nullptr}});
    const std::string sem_nome = criar_paciente({{"nome", ""}});
    const std::string barra = criar_paciente({{"nome", "Ana/Souza: 2"}});
    const long double depois = agora_em_segundos();
    const std::string mes = teste::data_do_sistema("+%Y-%m");
    if (mes != mes_antes) GTEST_SKIP() << "the month turned during the test";

    EXPECT_EQ(ana, "Pacientes/Ana Souza (" + mes + ")");
    // The same trimmed name in the same month gets " 2" after the month suffix.
    EXPECT_EQ(ana2, "Pacientes/Ana Souza (" + mes + ") 2");
    EXPECT_EQ(sem_nome, "Pacientes/Sem nome (" + mes + ")");
    // Slash and colon become spaces, and space runs collapse: "Ana/Souza: 2" gives "Ana Souza 2".
    EXPECT_EQ(barra, "Pacientes/Ana Souza 2 (" + mes + ")");
    for (const std::string& pasta : {ana, ana2, sem_nome}) {
        const Controle controle = controle_de(pasta);
        EXPECT_FALSE(controle.nome.has_value()) << "the name lives in the folder's name";
        EXPECT_FALSE(controle.paciente_id.has_value());
        EXPECT_FALSE(controle.encerrado_em.has_value());
        // criado_em is parsed by the system's date. The 1e-6 margin absorbs rounding in the long
        // double conversion.
        const long double criado = momento_de(controle.criado_em);
        EXPECT_GE(criado, antes - 1e-6L) << controle.criado_em;
        EXPECT_LE(criado, depois + 1e-6L) << controle.criado_em;
        // An ordinary vault writes the control file as plain JSON, so its first byte is the
        // opening brace.
        EXPECT_EQ(teste::ler_arquivo(cofre / pasta / ".cofre.json").front(), '{') << "plain";
    }
}

TEST_F(Documentos, PatientLinkedToThePlatformIsFoundInsteadOfMadeAgain) {
    const std::string ligado = criar_paciente({{"nome", "Bia"}, {"pacienteId", "p-7"}});
    EXPECT_EQ(controle_de(ligado).paciente_id, "p-7");
    // A second call with the same pacienteId returns the existing folder and ignores the new name,
    // so no second folder appears.
    EXPECT_EQ(criar_paciente({{"nome", "Outra Bia"}, {"pacienteId", "p-7"}}), ligado);
    EXPECT_EQ(nomes_em(cofre / "Pacientes").size(), 1u);

    std::filesystem::create_directories(cofre / "Encerrados" / "Paciente 0003 (2023-11)");
    // A closed patient is written by hand under Encerrados; the lookup by id also searches there.
    gravar_controle(cofre, cofre / "Encerrados" / "Paciente 0003 (2023-11)",
                    Controle{"p-3", "2023-11-01T10:00:00-03:00", "2024-01-01T10:00:00-03:00", std::nullopt});
    EXPECT_EQ(criar_paciente({{"nome", "Caio"}, {"pacienteId", "p-3"}}), "Encerrados/Paciente 0003 (2023-11)");
    const std::string outro = criar_paciente({{"nome", "Caio"}, {"pacienteId", "P-3"}});
    // rfind with position 0 only tests a prefix. "P-3" differs from "p-3" in case, so a new folder
    // is made.
    EXPECT_EQ(outro.rfind("Pacientes/Caio (", 0), 0u) << "ids compare byte for byte: " << outro;
}

TEST_F(Documentos, PatientFolderInAProtectedVaultHasANeutralNameAndASealedRecord) {
    proteger();
    std::filesystem::create_directories(cofre / "Encerrados" / "Paciente 0001 (2023-02)");
    const std::string mes = teste::data_do_sistema("+%Y-%m");
    const std::string pasta = criar_paciente({{"nome", "\t Ana Souza \n"}, {"pacienteId", "p-1"}});
    // The patient name never appears in the folder name. Numbering continues from the existing
    // 0001 under Encerrados, so this folder gets 0002, and the next patient at the end of the test
    // gets 0003.
    EXPECT_EQ(pasta, "Pacientes/Paciente 0002 (" + mes + ")");
    const std::string guardado = teste::ler_arquivo(cofre / pasta / ".cofre.json");
    EXPECT_TRUE(tem_forma_cifrada(guardado));
    // The sealed record must not contain the name as plain bytes.
    EXPECT_EQ(guardado.find("Ana"), std::string::npos);
    const Controle controle = controle_de(pasta);
    EXPECT_EQ(controle.nome, "Ana Souza");
    EXPECT_EQ(controle.paciente_id, "p-1");
    EXPECT_EQ(criar_paciente({{"nome", "Ana Souza"}}), "Pacientes/Paciente 0003 (" + mes + ")");
}

TEST_F(Documentos, LockedVaultMakesNoPatient) {
    proteger(false);
    // With the vault locked, both the name path and the linked-id path refuse before any folder is
    // made.
    EXPECT_EQ(criar_paciente({{"nome", "Ana"}}), "erro: " + TRANCADO);
    EXPECT_EQ(criar_paciente({{"nome", "Ana"}, {"pacienteId", "p-1"}}), "erro: " + TRANCADO);
    EXPECT_TRUE(nomes_em(cofre / "Pacientes").empty());
}

TEST_F(Documentos, MissingAreaIsCreated) {
    // With the Pacientes area removed, creating a patient still succeeds and leaves the patient
    // folder in place.
    std::filesystem::remove(cofre / "Pacientes");
    const std::string pasta = criar_paciente({{"nome", "Ana"}});
    EXPECT_TRUE(std::filesystem::is_directory(cofre / pasta));
}

// The name rules of a new document, each case made after the ones above it in one folder.
TEST_F(Documentos, NewDocumentNamesAndTexts) {
    std::filesystem::create_directories(cofre / "Pacientes" / "Ana");
    struct Caso {
        std::string titulo;
        std::string nome;  // after the date and a space
        std::string texto;
    };
    const std::string longo(100, 'a');
    // Eighty characters of four bytes: the name, with the date, the number, ".md" and the
    // temporary ".salvando", is cut to be a file name.
    std::string emojis;
    // The title is 320 bytes. The expected name keeps 232 bytes (58 characters): 11 for the date
    // and space, plus 232, plus ".md", plus ".salvando" gives 255 bytes. The numbered name needs 2
    // more bytes, and 230 would split a character, so it keeps 228 (57 characters).
    for (int i = 0; i < 80; ++i) emojis += "\xF0\x9F\x98\x80";
    // The cases show several rules. Titles are trimmed, and repeats are numbered from 2. Slash,
    // colon and < > | " ? * become spaces, with runs collapsed and the ends trimmed. A title of
    // only dots counts as empty. ".md" is appended even after another extension. Long names are
    // cut at 80 characters. The heading keeps the trimmed title unchanged.
    const Caso casos[] = {
        {"  Anamnese  ", "Anamnese.md", "# Anamnese\n\n"},
        {"Anamnese", "Anamnese 2.md", "# Anamnese\n\n"},
        {"Anamnese", "Anamnese 3.md", "# Anamnese\n\n"},
        {"a/b:c", "a b c.md", "# a/b:c\n\n"},
        {"", "Sem nome.md", "# \n\n"},
        {"...", "Sem nome 2.md", "# ...\n\n"},
        {"Laudo.MD", "Laudo.MD.md", "# Laudo.MD\n\n"},
        {"relatório.final", "relatório.final.md", "# relatório.final\n\n"},
        {"\tEvolução\n", "Evolução.md", "# Evolução\n\n"},
        {longo, std::string(80, 'a') + ".md", "# " + longo + "\n\n"},
        {"<Tipo> | \"Ação\"?*", "Tipo Ação.md", "# <Tipo> | \"Ação\"?*\n\n"},
        {emojis, emojis.substr(0, 232) + ".md", "# " + emojis + "\n\n"},
        {emojis, emojis.substr(0, 228) + " 2.md", "# " + emojis + "\n\n"},
    };
    const std::string hoje_antes = teste::data_do_sistema("+%F");
    std::vector<std::string> obtidos;
    for (const Caso& caso : casos) obtidos.push_back(novo("Pacientes/Ana", caso.titulo));
    const std::string hoje = teste::data_do_sistema("+%F");
    // The date is read on both sides of the creations, so a run that crosses midnight is skipped.
    if (hoje != hoje_antes) GTEST_SKIP() << "the day turned during the test";
    for (std::size_t i = 0; i < std::size(casos); ++i) {
        const std::string esperado = "Pacientes/Ana/" + hoje + " " + casos[i].nome;
        EXPECT_EQ(obtidos[i], esperado) << casos[i].titulo;
        EXPECT_EQ(teste::ler_arquivo(cofre / esperado), casos[i].texto) << casos[i].titulo;
    }
    EXPECT_FALSE(std::filesystem::exists(cofre / ".historico")) << "a new document has no version";
    // Each one is saved again under its name (and its temporary name), with a version.
    for (const std::string& caminho : obtidos) EXPECT_EQ(salvar(caminho, "mais").substr(0, 5) == "erro:", false) << caminho;
}

TEST_F(Documentos, NewDocumentNeedsAnExistingFolder) {
    // A plain file that has a folder's name must be refused like a missing folder.
    teste::escrever_arquivo(cofre / "Pacientes" / "arquivo", "x");
    // Absolute paths, parent steps and the .historico folder are refused as paths, not as missing
    // folders.
    const std::pair<std::string, std::string> casos[] = {
        {"Pacientes/Ninguém", "erro: Pasta do paciente não encontrada."},
        {"Pacientes/arquivo", "erro: Pasta do paciente não encontrada."},
        {"../fora", "erro: Caminho não permitido."},
        {".historico", "erro: Caminho não permitido."},
        {"/Pacientes", "erro: Caminho não permitido."},
    };
    for (const auto& [pasta, esperado] : casos) EXPECT_EQ(novo(pasta, "x"), esperado) << pasta;
    // Any folder of the vault will do.
    EXPECT_EQ(novo("Modelos", "Recibo").substr(0, 8), "Modelos/");
}

TEST_F(Documentos, NewDocumentInAProtectedVaultIsSealed) {
    std::filesystem::create_directories(cofre / "Pacientes" / "Paciente 0001 (2024-05)");
    proteger(false);
    EXPECT_EQ(novo("Pacientes/Paciente 0001 (2024-05)", "Anamnese"), "erro: " + TRANCADO);
    EXPECT_TRUE(nomes_em(cofre / "Pacientes" / "Paciente 0001 (2024-05)").empty()) << "no empty claim left";
    // Once the test key is set, the same creation succeeds, and the stored file decrypts with that
    // key to the heading text.
    definir_chave_sessao(teste::chave_de_teste());
    const std::string caminho = novo("Pacientes/Paciente 0001 (2024-05)", "Anamnese");
    const std::string guardado = teste::ler_arquivo(cofre / caminho);
    EXPECT_EQ(decifrar_conteudo(teste::chave_de_teste(), guardado), "# Anamnese\n\n");
}

// Documents made on worker threads at the same moment (from templates) never replace each other.
TEST_F(Documentos, ConcurrentCreatorsNeverShareAName) {
    std::filesystem::create_directories(cofre / "Pacientes" / "Ana");
    // Eight threads each make 25 documents with one title in one folder, 200 in all. Every name
    // after the first is a numbered repeat chosen under contention.
    constexpr int LINHAS = 8, CADA = 25;
    std::vector<std::thread> linhas;
    std::vector<std::vector<std::string>> caminhos(LINHAS);
    for (int l = 0; l < LINHAS; ++l) {
        // Each thread pushes only into its own entry of caminhos, which is sized before any thread
        // starts, so no two threads touch the same vector.
        linhas.emplace_back([&, l] {
            for (int i = 0; i < CADA; ++i) {
                caminhos[l].push_back(
                    criar_documento(cofre, "Pacientes/Ana", "Anamnese", "texto " + std::to_string(l * CADA + i)));
            }
        });
    }
    for (auto& linha : linhas) linha.join();
    std::set<std::string> textos, esperados, distintos;
    for (int l = 0; l < LINHAS; ++l) {
        for (int i = 0; i < CADA; ++i) {
            esperados.insert("texto " + std::to_string(l * CADA + i));
            distintos.insert(caminhos[l][i]);
            // Each returned path must hold the text its own call wrote. A name shared by two calls
            // would show another call's text here.
            EXPECT_EQ(teste::ler_arquivo(cofre / caminhos[l][i]), "texto " + std::to_string(l * CADA + i));
        }
    }
    for (const auto& nome : nomes_em(cofre / "Pacientes" / "Ana")) {
        textos.insert(teste::ler_arquivo(cofre / "Pacientes" / "Ana" / nome));
    }
    // Two hundred distinct paths, and together the folder's files hold all 200 texts, so no file
    // replaced another.
    EXPECT_EQ(distintos.size(), static_cast<std::size_t>(LINHAS * CADA));
    EXPECT_EQ(textos, esperados);
}

TEST_F(Documentos, SaveAcceptsExactlyTheMdExtension) {
    std::filesystem::create_directories(cofre / "Pacientes" / "Ana");
    for (const char* caminho : {"Pacientes/Ana/x.MD", "Pacientes/Ana/x.Md", "Pacientes/Ana/x.txt", "Pacientes/Ana/x",
                                "Pacientes/Ana/x.md.bak", "Modelos/Meus modelos/m.markdown"}) {
        // Only a lowercase ".md" ending is accepted. Case variants, other endings and ".md"
        // followed by more are refused, under Modelos too.
        EXPECT_EQ(salvar(caminho, "t"), "erro: Só documentos .md podem ser salvos.") << caminho;
    }
    EXPECT_EQ(salvar("../x.md", "t"), "erro: Caminho não permitido.");
    // None of the refused saves left a file behind.
    EXPECT_EQ(nomes_em(cofre / "Pacientes" / "Ana").size(), 0u);
}

TEST_F(Documentos, SavingTheSameTextWritesNothing) {
    const auto doc = cofre / "Pacientes" / "Ana" / "2024-05-02 Anamnese.md";
    teste::escrever_arquivo(doc, "texto");
    // The modification time is set far in the past, so any rewrite would show.
    teste::definir_mtime(doc, {1000000000, 0});
    EXPECT_EQ(salvar("Pacientes/Ana/2024-05-02 Anamnese.md", "texto"), "null");
    struct stat atributos {};
    ASSERT_EQ(::stat(doc.c_str(), &atributos), 0);
    // The modification time is still the one set above, so the identical text was not written
    // again.
    EXPECT_EQ(atributos.st_mtim.tv_sec, 1000000000);
    EXPECT_FALSE(std::filesystem::exists(cofre / ".historico"));
}

TEST_F(Documentos, SavingANewPathCreatesItWithoutAVersion) {
    std::filesystem::create_directories(cofre / "Pacientes" / "Ana");
    // A path with no earlier text is created directly, and there is nothing to keep as a version.
    EXPECT_EQ(salvar("Pacientes/Ana/novo.md", "primeiro"), "null");
    EXPECT_EQ(teste::ler_arquivo(cofre / "Pacientes" / "Ana" / "novo.md"), "primeiro");
    EXPECT_FALSE(std::filesystem::exists(cofre / ".historico"));
    const std::string falta = salvar("Pacientes/Ninguém/novo.md", "x");
    // A missing parent folder is not created; the error begins with the system's text for ENOENT.
    EXPECT_EQ(falta.rfind("erro: " + texto_do_sistema(ENOENT), 0), 0u) << falta;
}

TEST_F(Documentos, TemplatesStayPlainWhileTheirVersionsAreSealed) {
    proteger();
    const std::string modelo = "Modelos/Meus modelos/Recibo.md";
    // The first save has no earlier text to keep. The second keeps "modelo 1" as the single
    // version.
    EXPECT_EQ(salvar(modelo, "modelo 1"), "null");
    EXPECT_EQ(salvar(modelo, "modelo 2"), "null");
    EXPECT_EQ(teste::ler_arquivo(cofre / modelo), "modelo 2");
    const auto historico = caminho_do_historico(cofre, modelo);
    const auto versoes = nomes_em(historico);
    ASSERT_EQ(versoes.size(), 1u);
    const std::string guardado = teste::ler_arquivo(historico / *versoes.begin());
    // The template itself stays plain on disk, but its version in the history folder is sealed
    // with the session key.
    EXPECT_EQ(decifrar_conteudo(teste::chave_de_teste(), guardado), "modelo 1");

    // Only the exact "Modelos/" prefix marks a template; every other file is sealed.
    std::filesystem::create_directories(cofre / "Pacientes" / "Ana");
    EXPECT_EQ(salvar("Pacientes/Ana/x.md", "paciente"), "null");
    EXPECT_TRUE(tem_forma_cifrada(teste::ler_arquivo(cofre / "Pacientes" / "Ana" / "x.md")));
    // The backslashes still resolve to Modelos/Meus modelos on disk, but the prefix check sees no
    // "Modelos/", so this file is sealed.
    EXPECT_EQ(salvar("Modelos\\Meus modelos\\Outro.md", "outro"), "null");
    EXPECT_TRUE(tem_forma_cifrada(teste::ler_arquivo(cofre / "Modelos" / "Meus modelos" / "Outro.md")));
}

// What cannot be read is never replaced, and nothing is kept as a version.
TEST_F(Documentos, UnreadableCurrentTextStopsTheSave) {
    proteger();
    const auto pasta = cofre / "Pacientes" / "Ana";
    // A key different from the test key, so a.md has the sealed form but cannot be opened here.
    std::array<std::uint8_t, TAMANHO_CHAVE> outra{};
    outra.fill(0x99);
    const std::string de_outro_cofre = cifrar_conteudo(Chave(outra), "de outro cofre");
    teste::escrever_arquivo(pasta / "a.md", de_outro_cofre);
    teste::escrever_arquivo(pasta / "b.md", "\xFF\xFE texto");
    // c.md is a folder. Reading its current text fails with the system's EISDIR text, followed by
    // the full path in parentheses.
    std::filesystem::create_directories(pasta / "c.md");
    const std::tuple<std::string, std::string> casos[] = {
        {"a.md", "erro: Arquivo danificado ou de outro cofre."},
        {"b.md", "erro: O documento não é um texto válido."},
        {"c.md", "erro: " + texto_do_sistema(EISDIR) + " (" + (pasta / "c.md").string() + ")"},
    };
    for (const auto& [nome, esperado] : casos) EXPECT_EQ(salvar("Pacientes/Ana/" + nome, "novo"), esperado) << nome;
    EXPECT_EQ(teste::ler_arquivo(pasta / "a.md"), de_outro_cofre);
    EXPECT_EQ(teste::ler_arquivo(pasta / "b.md"), "\xFF\xFE texto");
    EXPECT_FALSE(std::filesystem::exists(cofre / ".historico"));

    // Without a session key, even a plain current file is left alone and the save fails with the
    // lock message.
    limpar_chave_sessao();
    teste::escrever_arquivo(pasta / "d.md", "simples");
    EXPECT_EQ(salvar("Pacientes/Ana/d.md", "novo"), "erro: " + TRANCADO);
    EXPECT_EQ(teste::ler_arquivo(pasta / "d.md"), "simples");
}

// With false there is no stamp. With true the stamp contains no "Z", and the system's date places
// it between two readings of agora().
TEST(Encerramento, StampOnlyWhenClosing) {
    EXPECT_FALSE(carimbo_de_encerramento(false).has_value());
    const timespec antes = agora();
    const auto carimbo = carimbo_de_encerramento(true);
    const timespec depois = agora();
    ASSERT_TRUE(carimbo.has_value());
    const long double lido = std::stold(teste::data_do_sistema("-d '" + *carimbo + "' +%s.%N"));
    EXPECT_GE(lido, static_cast<long double>(antes.tv_sec) + antes.tv_nsec / 1e9L - 1e-6L);
    EXPECT_LE(lido, static_cast<long double>(depois.tv_sec) + depois.tv_nsec / 1e9L + 1e-6L);
    EXPECT_EQ(carimbo->find('Z'), std::string::npos);
}

// achar_paciente_ligado returns the first entry whose id equals the given one byte for byte, so
// "x" finds Pacientes/B before Encerrados/C. A different case, a trailing space or an empty id
// finds nothing. achar_outro_paciente_ligado skips only the entry at exactly the given path, so
// "pacientes/b" skips nothing and finds B.
TEST(PacienteLigado, FirstMatchByteForByte) {
    auto paciente = [](std::string caminho, std::optional<std::string> id) {
        PacienteCofre p;
        p.caminho = std::move(caminho);
        p.paciente_id = std::move(id);
        return p;
    };
    const std::vector<PacienteCofre> lista = {paciente("Pacientes/A", std::nullopt), paciente("Pacientes/B", "x"),
                                              paciente("Encerrados/C", "x"), paciente("Pacientes/D", "y")};
    const std::tuple<std::string, std::optional<std::string>> ligados[] = {
        {"x", "Pacientes/B"}, {"y", "Pacientes/D"}, {"X", std::nullopt}, {"", std::nullopt}, {"x ", std::nullopt}};
    for (const auto& [id, esperado] : ligados) {
        const auto achado = achar_paciente_ligado(lista, id);
        EXPECT_EQ(achado ? std::optional(achado->caminho) : std::nullopt, esperado) << id;
    }
    const std::tuple<std::string, std::string, std::optional<std::string>> outros[] = {
        {"x", "Pacientes/B", "Encerrados/C"},
        {"x", "Encerrados/C", "Pacientes/B"},
        {"x", "Pacientes/Z", "Pacientes/B"},
        {"y", "Pacientes/D", std::nullopt},
        {"x", "pacientes/b", "Pacientes/B"},
    };
    for (const auto& [id, caminho, esperado] : outros) {
        const auto achado = achar_outro_paciente_ligado(lista, id, caminho);
        EXPECT_EQ(achado ? std::optional(achado->caminho) : std::nullopt, esperado) << id << " " << caminho;
    }
}

}  // namespace
}  // namespace quintara
