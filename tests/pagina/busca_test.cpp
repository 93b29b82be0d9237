/*
 * Drives the "buscar" command end to end through rotear. A fixture creates a vault with Pacientes
 * and Encerrados areas, saves a config pointing at it, writes documents, and decodes each JSON
 * reply into Achado records. The cases pin down several behaviours: how a query is folded and
 * split, how titles, dates and kinds come from file and folder names, and how snippets are cut by
 * characters. They also cover which files are read for text, result order and its 200 cap, link
 * handling, vault error messages, equal results on a protected copy, and no new threads under
 * overlapping searches.
 */
#include "apoio.hpp"
#include "comandos.hpp"
#include "protecao_de_teste.hpp"

#include "cofre/controle.hpp"
#include "cripto/chave_sessao.hpp"
#include "cofre/config.hpp"
#include "pagina/busca.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <map>
#include <set>
#include <sys/stat.h>

namespace quintara {
namespace {

using teste::falha_de;
using teste::json_de;
using teste::repetir;
using teste::rotear;

// The hits as (path, title, kind, date, snippet, title flag), the fields the cases look at.
struct Achado {
    std::string caminho, titulo, tipo, data, trecho;
    // In the cases this is true when some query word is in the title, even if other words match
    // only the text or the patient folder.
    bool no_titulo;
    // Defaulted equality lets EXPECT_EQ compare whole hits, and PrintTo lets gtest show them when
    // a comparison fails.
    bool operator==(const Achado&) const = default;
};

// gtest finds PrintTo by argument-dependent lookup, so it must sit in the same namespace as
// Achado.
void PrintTo(const Achado& a, std::ostream* os) {
    *os << "{" << a.caminho << " | " << a.titulo << " | " << a.tipo << " | " << a.data << " | " << a.trecho << " | "
        << a.no_titulo << "}";
}

class BuscaTest : public teste::ComAmbiente {
protected:
    BuscaTest() {
        std::filesystem::create_directories(cofre / "Pacientes");
        std::filesystem::create_directories(cofre / "Encerrados");
        // Both areas exist before any case runs, and every config field except the vault folder is
        // left empty.
        salvar_config({.pasta_cofre = cofre.string(), .servidor = {}, .profissional = {}, .avisos = {}});
    }

    // The default body "x" has no word of two characters, so a file written with it can be found
    // only through its names.
    void doc(const std::string& relativo, std::string_view texto = "x") { teste::escrever_arquivo(cofre / relativo, texto); }

    Json buscar(const std::string& termo) { return json_de(rotear("buscar", Json{{"termo", termo}})); }

    std::vector<Achado> achados(const std::string& termo) {
        const Json lista = buscar(termo);
        // EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning
        // void. A non-array reply yields an empty list, so the caller's comparison fails as well.
        EXPECT_TRUE(lista.is_array()) << lista.dump();
        std::vector<Achado> saida;
        if (!lista.is_array()) return saida;
        for (const Json& r : lista) {
            saida.push_back({r["caminho"], r["titulo"], r["tipo"], r["data"], r["trecho"], r["no_titulo"]});
        }
        return saida;
    }

    std::vector<std::string> caminhos(const std::string& termo) {
        std::vector<std::string> lista;
        for (const Achado& a : achados(termo)) lista.push_back(a.caminho);
        return lista;
    }

    // Member initializers run before the constructor body, so cofre is already set when
    // BuscaTest() creates its folders. raiz comes from the base fixture.
    std::filesystem::path cofre = raiz.caminho() / "Cofre";
};

// The record is compared as dumped text, so key order matters as well as content. The date comes
// from the session folder name "2024-05-01 2", and tipo comes from the file being an evolution
// note inside a session. The snippet drops the heading mark and joins the lines with a space.
// encerrado is true because the file sits under Encerrados.
TEST_F(BuscaTest, TheReplyRecordHasItsKeysInOrder) {
    doc("Encerrados/Ana Souza (2024-05)/Sessões/2024-05-01 2/Evolução.md", "# Evolução\n\nPaciente calmo.");
    const Json lista = buscar("calmo");
    ASSERT_EQ(lista.size(), 1u) << lista.dump();
    EXPECT_EQ(lista[0].dump(),
              R"j({"caminho":"Encerrados/Ana Souza (2024-05)/Sessões/2024-05-01 2/Evolução.md",)j"
              R"j("pasta":"Encerrados/Ana Souza (2024-05)","paciente":"Ana Souza (2024-05)","titulo":"Evolução",)j"
              R"j("tipo":"evolucao","data":"2024-05-01","trecho":"Evolução Paciente calmo.","no_titulo":false,)j"
              R"j("encerrado":true})j");
}

// Words match as substrings and all of them must match. For example, "a b" finds nota.md through
// "boa" and "Ação", and the other file through its own letters. A lone one-letter word, blanks or
// an empty string find nothing, while a repeated word still matches.
TEST_F(BuscaTest, QueriesFoldCaseAndAccentsAndNeedTwoCharacters) {
    doc("Pacientes/Ana/nota.md", "Registro: EVOLUCAO boa. Ação tomada.");
    doc("Pacientes/Ana/ab.md", "letras a e b soltas");
    struct Caso {
        std::string termo;
        std::vector<std::string> caminhos;
    };
    const std::vector<Caso> casos = {
        {"Evolução", {"Pacientes/Ana/nota.md"}},
        {"acao", {"Pacientes/Ana/nota.md"}},
        {"AÇÃO", {"Pacientes/Ana/nota.md"}},
        {"  evolucao \t acao\n", {"Pacientes/Ana/nota.md"}},
        {"evolucao ausente", {}},
        {"a", {}},
        {" ", {}},
        {"", {}},
        {"a b", {"Pacientes/Ana/nota.md", "Pacientes/Ana/ab.md"}},  // two one-letter words do search
        {"a\xE2\x80\x83" "b", {"Pacientes/Ana/nota.md", "Pacientes/Ana/ab.md"}},  // an em space separates
        {"soltas soltas", {"Pacientes/Ana/ab.md"}},
    };
    for (const Caso& caso : casos) {
        auto obtidos = caminhos(caso.termo);
        auto esperados = caso.caminhos;
        // Both lists are sorted because the order across files is not under test here.
        std::sort(obtidos.begin(), obtidos.end());
        std::sort(esperados.begin(), esperados.end());
        EXPECT_EQ(obtidos, esperados) << caso.termo;
    }
}

// These hits show how titles are derived. A leading date plus blanks is stripped and the rest
// trimmed ("   Espaços  " becomes "Espaços"). A name that is only a date gets an empty title. An
// underscore after the date is no separator, so the whole name is the title and there is no date.
TEST_F(BuscaTest, TitlesDatesAndKindsComeFromNames) {
    const std::string ana = "Pacientes/Ana Souza/";
    doc(ana + "2024-05-01 Relatório.md", "alvo");
    doc(ana + "2024-05-01.md", "alvo");
    doc(ana + "2024-05-01   Espaços  .md", "alvo");
    doc(ana + "2024-05-01_Sublinhado.md", "alvo");
    doc(ana + "Sessões/2024-05-01 2/foto alvo.png", "\x89PNG");
    // A file at any depth under a dated session folder takes that folder's date. A date at the
    // start of its own name wins instead, as with 2024-07-01 over 2024-06-01.
    doc(ana + "Sessões/2024-05-01 2/sub/fundo/Anotação alvo.md", "texto");
    doc(ana + "Sessões/Primeira/alvo.pdf", "%PDF");
    // A date folder counts only under a Sessões folder, at any level. Outros/2023-01-03 gives no
    // date, while Outros/Sessões/2023-01-02 does.
    doc(ana + "Outros/Sessões/2023-01-02/alvo.md", "x");
    doc(ana + "Outros/2023-01-03/alvo 2.md", "x");
    doc(ana + "sem data alvo.MD", "alvo");
    doc(ana + "Sessões/2024-06-01/2024-07-01 Evolução alvo.md", "x");
    // Hidden files, anexos and .historico folders, .docx files and names without an extension are
    // absent from the expected list. The upper-case .MD file is listed but its text is not read,
    // so its snippet is empty.
    doc(ana + "Sessões/2024-06-01/.oculto alvo.md", "alvo");
    doc(ana + "Sessões/2024-06-01/anexos/alvo.png", "x");
    doc(ana + "anexos/alvo.md", "alvo");
    doc(ana + ".historico/alvo.md", "alvo");
    doc(ana + "alvo.docx", "alvo");
    doc(ana + "alvo", "alvo");
    std::vector<Achado> obtidos = achados("alvo");
    std::sort(obtidos.begin(), obtidos.end(), [](const Achado& a, const Achado& b) { return a.caminho < b.caminho; });
    EXPECT_EQ(obtidos, (std::vector<Achado>{
                           {ana + "2024-05-01   Espaços  .md", "Espaços", "documento", "2024-05-01", "alvo", false},
                           {ana + "2024-05-01 Relatório.md", "Relatório", "documento", "2024-05-01", "alvo", false},
                           {ana + "2024-05-01.md", "", "documento", "2024-05-01", "alvo", false},
                           {ana + "2024-05-01_Sublinhado.md", "2024-05-01_Sublinhado", "documento", "", "alvo", false},
                           {ana + "Outros/2023-01-03/alvo 2.md", "alvo 2", "documento", "", "x", true},
                           {ana + "Outros/Sessões/2023-01-02/alvo.md", "alvo", "documento", "2023-01-02", "x", true},
                           {ana + "Sessões/2024-05-01 2/foto alvo.png", "foto alvo", "imagem", "2024-05-01", "", true},
                           {ana + "Sessões/2024-05-01 2/sub/fundo/Anotação alvo.md", "Anotação alvo", "anotacao",
                            "2024-05-01", "texto", true},
                           {ana + "Sessões/2024-06-01/2024-07-01 Evolução alvo.md", "Evolução alvo", "evolucao",
                            "2024-07-01", "x", true},
                           {ana + "Sessões/Primeira/alvo.pdf", "alvo", "pdf", "", "", true},
                           {ana + "sem data alvo.MD", "sem data alvo", "documento", "", "", true},
                       }));
}

TEST_F(BuscaTest, WordsMayBeSpreadOverTitleTextAndPatientName) {
    // 20 repeats of the 8-character "palavra " give 160 characters, plus "fim".
    const std::string texto = repetir("palavra ", 20) + "fim";  // 163 characters
    doc("Pacientes/Bruno Lima/2024-01-02 Laudo.pdf", "%PDF");
    doc("Pacientes/Bruno Lima/Raio X.png", "\x89PNG");
    doc("Pacientes/Bruno Lima/2024-01-03 Laudo final.md", texto);
    doc("Pacientes/Carla/2024-01-04 Laudo.md", "Bruno esteve aqui");
    struct Caso {
        std::string termo;
        std::vector<Achado> achados;
    };
    const std::string trecho_140 = texto.substr(0, 140) + "…";
    // Hits come newest date first. When no query word is in the text, the snippet is the first 140
    // characters plus an ellipsis. For "lima fim", "fim" starts at character 160, so the snippet
    // starts 50 characters earlier, at 110, and shows the end with no trailing ellipsis. No file
    // holds both "raio" and "laudo", so that query finds nothing.
    const std::vector<Caso> casos = {
        {"bruno laudo",
         {{"Pacientes/Carla/2024-01-04 Laudo.md", "Laudo", "documento", "2024-01-04", "Bruno esteve aqui", true},
          {"Pacientes/Bruno Lima/2024-01-03 Laudo final.md", "Laudo final", "documento", "2024-01-03", trecho_140, true},
          {"Pacientes/Bruno Lima/2024-01-02 Laudo.pdf", "Laudo", "pdf", "2024-01-02", "", true}}},
        {"lima raio", {{"Pacientes/Bruno Lima/Raio X.png", "Raio X", "imagem", "", "", true}}},
        {"lima fim",
         {{"Pacientes/Bruno Lima/2024-01-03 Laudo final.md", "Laudo final", "documento", "2024-01-03",
           "…" + texto.substr(160 - 50), false}}},
        {"carla esteve", {{"Pacientes/Carla/2024-01-04 Laudo.md", "Laudo", "documento", "2024-01-04", "Bruno esteve aqui", false}}},
        {"raio laudo", {}},
    };
    for (const Caso& caso : casos) EXPECT_EQ(achados(caso.termo), caso.achados) << caso.termo;
}

// The snippet starts 50 characters before the match, or at the text's start if the match is
// closer. In the last case the match starts at 200, so the window runs from 150 to 310, with
// ellipses at both ends. The 30 + 106 case ends at the same offset past the match, character 140,
// and one more "é" adds the trailing ellipsis.
TEST_F(BuscaTest, SnippetsAroundTheFirstMatchCountCharacters) {
    // Two-byte characters before the match: positions are characters, not bytes.
    struct Caso {
        std::size_t antes, depois;  // characters of "é" before the word "alvo", and after it
        bool reticencias_antes, reticencias_depois;
        std::size_t de, ate;  // the characters of the text the snippet shows
    };
    const std::vector<Caso> casos = {
        {30, 0, false, false, 0, 34},      // match at character 30
        {50, 0, false, false, 0, 54},      // at 50: still from the start
        {51, 0, true, false, 1, 55},       // at 51: a leading ellipsis
        {30, 106, false, false, 0, 140},   // 140 characters: the snippet reaches the end
        {30, 107, false, true, 0, 140},    // 141: a trailing ellipsis
        {200, 200, true, true, 150, 310},
    };
    for (const Caso& caso : casos) {
        // "é" is two bytes in UTF-8, so any cut made by bytes would land elsewhere or split a
        // character.
        const std::string texto = repetir("é", caso.antes) + "alvo" + repetir("é", caso.depois);
        // The patient area is cleared on each pass so that exactly one file exists, which the size
        // check relies on.
        std::filesystem::remove_all(cofre / "Pacientes");
        doc("Pacientes/Ana/nota.md", texto);
        // The expected snippet, cut by character from the same two-byte characters.
        std::u32string largo;
        // The expected text is built from UTF-32, so indices count characters. The loop below
        // re-encodes "é" explicitly and casts the ASCII letters of "alvo" back to bytes.
        for (std::size_t i = 0; i < caso.antes; ++i) largo += U'é';
        largo += U"alvo";
        for (std::size_t i = 0; i < caso.depois; ++i) largo += U'é';
        std::string esperado = caso.reticencias_antes ? "…" : "";
        for (std::size_t i = caso.de; i < caso.ate; ++i) {
            esperado += largo[i] == U'é' ? std::string("é") : std::string(1, static_cast<char>(largo[i]));
        }
        if (caso.reticencias_depois) esperado += "…";
        const auto lista = achados("ALVO");
        ASSERT_EQ(lista.size(), 1u) << caso.antes;
        EXPECT_EQ(lista[0].trecho, esperado) << caso.antes << "+" << caso.depois;
    }
}

// The file matches only by its title, so the snippet is the first 140 characters of the two-byte
// "ç" text. An ellipsis appears only at 141.
TEST_F(BuscaTest, FallbackSnippetIsTheFirst140Characters) {
    for (const std::size_t tamanho : {139u, 140u, 141u}) {
        std::filesystem::remove_all(cofre / "Pacientes");
        doc("Pacientes/Ana/alvo.md", repetir("ç", tamanho));
        const auto lista = achados("alvo");
        ASSERT_EQ(lista.size(), 1u);
        EXPECT_EQ(lista[0].trecho, repetir("ç", std::min<std::size_t>(tamanho, 140)) + (tamanho > 140 ? "…" : ""))
            << tamanho;
    }
}

TEST_F(BuscaTest, TextIsCleanedBeforeMatching) {
    struct Caso {
        std::string texto, termo, trecho;  // an empty snippet: not found
    };
    // Image markup ![alt](url) is removed whole, alt text included, and the text on either side is
    // joined ("antecedente"). A space before the parenthesis, a missing bracket, or the "x) b"
    // form leaves the markup as written. Heading, emphasis, code, quote, table and backslash marks
    // are dropped, and an underscore becomes a space, so "relatorio_final" no longer matches as
    // one word. Line breaks and no-break spaces collapse to single spaces. Link markup, tildes and
    // hyphens stay.
    const std::vector<Caso> casos = {
        {"![descrição](http://x/y.png) texto", "texto", "texto"},
        {"![descrição](http://x/y.png) texto", "descricao", ""},
        {"![descrição] (http://x/y.png) texto", "descricao", "![descrição] (http://x/y.png) texto"},
        {"ante![x](y)cedente", "antecedente", "antecedente"},
        {"ante![x](y)cedente", "ante", "antecedente"},
        {"![sem fecho", "fecho", "![sem fecho"},
        {"a ![x) b](c) d", "x) b](c)", "a ![x) b](c) d"},
        {"# Título\n\n**negrito** e _itálico_ `código` > citação | tabela \\ barra", "negrito italico",
         "Título negrito e itálico código citação tabela barra"},
        {"relatorio_final", "relatorio_final", ""},
        {"relatorio_final", "relatorio final", "relatorio final"},
        {"linha um\r\n\r\n   linha\u00A0dois", "um linha", "linha um linha dois"},
        {"[link](http://exemplo.com) ~til~ - hífen", "exemplo", "[link](http://exemplo.com) ~til~ - hífen"},
    };
    for (const Caso& caso : casos) {
        std::filesystem::remove_all(cofre / "Pacientes");
        doc("Pacientes/Ana/nota.md", caso.texto);
        const auto lista = achados(caso.termo);
        // An empty expected snippet stands for "no hit", because every text match in this table
        // has a non-empty snippet.
        if (caso.trecho.empty()) {
            EXPECT_TRUE(lista.empty()) << caso.texto << " / " << caso.termo;
        } else {
            ASSERT_EQ(lista.size(), 1u) << caso.texto << " / " << caso.termo;
            EXPECT_EQ(lista[0].trecho, caso.trecho) << caso.texto;
        }
    }
}

TEST_F(BuscaTest, OnlyLowerCaseMdFilesUpToTheSizeLimitAreRead) {
    // The exact file is 3,999,999 bytes and is read. The large one is 4,000,000 bytes and is not.
    // Also unread: upper-case .MD, images, PDFs, a file with a 0xFF byte, and one starting with
    // the eight-byte marker plus forty NULs.
    doc("Pacientes/Ana/exato.md", "alvo " + std::string(3'999'999 - 5, 'x'));
    doc("Pacientes/Ana/grande.md", "alvo " + std::string(4'000'000 - 5, 'x'));
    doc("Pacientes/Ana/maiusculo.MD", "alvo");
    doc("Pacientes/Ana/imagem.png", "alvo");
    doc("Pacientes/Ana/laudo.pdf", "alvo");
    doc("Pacientes/Ana/invalido.md", "alvo \xFF");
    doc("Pacientes/Ana/selado.md", "QNCOFRE1" + std::string(40, '\0') + "alvo");
    EXPECT_EQ(caminhos("alvo"), std::vector<std::string>{"Pacientes/Ana/exato.md"});
    // The others are still found through their titles, with no snippet.
    std::vector<Achado> lista = achados("ana grande");
    ASSERT_EQ(lista.size(), 1u);
    EXPECT_EQ(lista[0].trecho, "");
    for (const char* titulo : {"maiusculo", "imagem", "laudo", "invalido", "selado"}) {
        lista = achados(titulo);
        ASSERT_EQ(lista.size(), 1u) << titulo;
        EXPECT_EQ(lista[0].trecho, "") << titulo;
    }
}

// Calls the walk directly. The third argument is the date given to files outside any Sessões
// folder, as a.md gets 1999-01-01. A file in an undated session folder (Livre) gets none, shown as
// "-". The anexos folder, hidden files and .txt are skipped, while upper-case .PNG and .gif are
// kept.
TEST_F(BuscaTest, TheWalkGivesDocumentsWithTheirSessionDates) {
    const auto ana = cofre / "Pacientes" / "Ana";
    for (const char* nome : {"a.md", "Sessões/2024-05-01 2/b.PNG", "Sessões/2024-05-01 2/x/c.pdf", "Sessões/Livre/d.md",
                             "Sessões/2024-06-01/anexos/e.md", "Sessões/2024-06-01/.f.md", "Outra/Sessões/2023-01-01/g.md",
                             "h.txt", "Sessões/2024-06-01/i.gif"}) {
        doc("Pacientes/Ana/" + std::string(nome));
    }
    LimitesDaCaminhada limites;
    std::vector<DocumentoAchado> lista;
    reunir_documentos_paciente(limites, ana, std::string("1999-01-01"), lista);
    std::map<std::string, std::string> obtidos;
    for (const DocumentoAchado& d : lista) obtidos[d.caminho.lexically_relative(ana).string()] = d.data_da_sessao.value_or("-");
    EXPECT_EQ(obtidos, (std::map<std::string, std::string>{{"a.md", "1999-01-01"},
                                                           {"Sessões/2024-05-01 2/b.PNG", "2024-05-01"},
                                                           {"Sessões/2024-05-01 2/x/c.pdf", "2024-05-01"},
                                                           {"Sessões/Livre/d.md", "-"},
                                                           {"Outra/Sessões/2023-01-01/g.md", "2023-01-01"},
                                                           {"Sessões/2024-06-01/i.gif", "2024-06-01"}}));
    // A map collapses repeated paths, so equal sizes also show that no document was listed twice.
    EXPECT_EQ(lista.size(), obtidos.size());
    std::vector<DocumentoAchado> de_novo;
    reunir_documentos_paciente(limites, ana, std::nullopt, de_novo);
    // Reusing the same limits yields nothing, while a fresh LimitesDaCaminhada would walk the
    // folder again.
    EXPECT_TRUE(de_novo.empty()) << "a folder is entered once per set of limits";
}

// Opening a FIFO for reading would block until a writer appears. The search must still list it by
// its title, with no snippet, and not read it. It comes first because it is a title hit and
// nota.md matches only in its text.
TEST_F(BuscaTest, AFifoNamedLikeADocumentDoesNotHoldTheSearch) {
    doc("Pacientes/Ana/nota.md", "alvo");
    ASSERT_EQ(::mkfifo((cofre / "Pacientes/Ana/fila alvo.md").c_str(), 0600), 0);
    const auto lista = achados("alvo");
    ASSERT_EQ(lista.size(), 2u);
    EXPECT_EQ(lista[0], (Achado{"Pacientes/Ana/fila alvo.md", "fila alvo", "documento", "", "", true}));
    EXPECT_EQ(lista[1].caminho, "Pacientes/Ana/nota.md");
}

TEST_F(BuscaTest, TitleHitsFirstThenNewestThenFoundOrderAndACutAt200) {
    // Each patient gets 150 files, and i % 3 spreads them evenly over 2024-05-02, 2024-05-01 and
    // no date. Every file of the second patient has "alvo" in its title, and every file of the
    // first has it only in the text.
    for (int i = 0; i < 150; ++i) {
        const std::string dia = (i % 3 == 0) ? "2024-05-02 " : (i % 3 == 1) ? "2024-05-01 " : "";
        doc("Pacientes/Ana/" + dia + "doc " + std::to_string(1000 + i) + ".md", "alvo no texto");
        doc("Pacientes/Bia/" + dia + "alvo " + std::to_string(1000 + i) + ".md", "nada");
    }
    const auto lista = achados("alvo");
    // The cap keeps all 150 title hits and the 50 best text hits, which are exactly the 50 files
    // dated 2024-05-02.
    ASSERT_EQ(lista.size(), 200u);
    for (std::size_t i = 0; i < 150; ++i) EXPECT_TRUE(lista[i].no_titulo) << i;
    for (std::size_t i = 150; i < 200; ++i) EXPECT_FALSE(lista[i].no_titulo) << i;
    // Within each group: the later date first, then the empty date.
    for (std::size_t i = 1; i < 200; ++i) {
        if (lista[i].no_titulo == lista[i - 1].no_titulo) {
            // String comparison puts "" below any date, so GE also holds where dated hits give way
            // to undated ones.
            EXPECT_GE(lista[i - 1].data, lista[i].data) << i;
        }
    }
    // Equal keys keep the walk's order: compare with the folder's own listing order.
    std::vector<std::string> listagem;
    // Compares against a fresh listing of the same folder, so the check holds only if the search
    // walks the folder in the order the filesystem returns it here.
    for (const auto& entrada : std::filesystem::directory_iterator(cofre / "Pacientes" / "Ana")) {
        const std::string nome = entrada.path().filename().string();
        if (nome.starts_with("2024-05-02 ")) listagem.push_back("Pacientes/Ana/" + nome);
    }
    std::vector<std::string> obtidos;
    for (std::size_t i = 150; i < 200; ++i) obtidos.push_back(lista[i].caminho);
    EXPECT_EQ(obtidos, listagem);
}

TEST_F(BuscaTest, PatientsInListOrderActiveFirst) {
    for (const char* pasta : {"Encerrados/Alda", "Pacientes/zélia", "Pacientes/Ângela", "Pacientes/bruno", "Pacientes/Carlos"}) {
        doc(std::string(pasta) + "/nota.md", "alvo");
    }
    // Active patients come before closed ones. Letter case does not split the order (bruno before
    // Carlos), and the accented initial sorts after z.
    EXPECT_EQ(caminhos("alvo"), (std::vector<std::string>{"Pacientes/bruno/nota.md", "Pacientes/Carlos/nota.md",
                                                          "Pacientes/zélia/nota.md", "Pacientes/Ângela/nota.md",
                                                          "Encerrados/Alda/nota.md"}));
}

// A colon in a patient folder's name, in either area, drops that folder without failing the whole
// search.
TEST_F(BuscaTest, AFolderNameThePathRulesRefuseIsSkipped) {
    doc("Pacientes/B:Bruno/nota.md", "alvo");
    doc("Pacientes/Ana/nota.md", "alvo");
    doc("Encerrados/c:/nota.md", "alvo");
    EXPECT_EQ(caminhos("alvo"), std::vector<std::string>{"Pacientes/Ana/nota.md"});
}

// Directory and file links are followed even when they lead outside the vault. The volta link
// leads back into the folder being walked, and the expected list shows those files once. The
// linked second patient folder appears under both its own path and the link's path. The broken
// link is absent despite its matching title.
TEST_F(BuscaTest, LinksAreFollowedWhereverTheyLeadAndNeverInCircles) {
    doc("Pacientes/Ana/Sessões/2024-05-01/nota.md", "alvo");
    doc("Pacientes/Bia/nota.md", "alvo");
    teste::escrever_arquivo(raiz.caminho() / "Fora" / "nota.md", "alvo");
    std::filesystem::create_directory_symlink(cofre / "Pacientes" / "Ana", cofre / "Pacientes/Ana/Sessões/2024-05-01/volta");
    std::filesystem::create_directory_symlink(raiz.caminho() / "Fora", cofre / "Pacientes/Ana/fora");
    std::filesystem::create_directory_symlink(cofre / "Pacientes" / "Bia", cofre / "Pacientes/Ana/da Bia");
    std::filesystem::create_symlink(cofre / "Pacientes/Bia/nota.md", cofre / "Pacientes/Ana/atalho.md");
    std::filesystem::create_symlink(raiz.caminho() / "Fora" / "nota.md", cofre / "Pacientes/Ana/de fora.md");
    std::filesystem::create_symlink(cofre / "sumiu.md", cofre / "Pacientes/Ana/quebrado alvo.md");
    std::filesystem::create_symlink("/dev/zero", cofre / "Pacientes/Ana/zero alvo.md");  // found by its title, never read
    auto obtidos = caminhos("alvo");
    std::sort(obtidos.begin(), obtidos.end());
    EXPECT_EQ(obtidos, (std::vector<std::string>{"Pacientes/Ana/Sessões/2024-05-01/nota.md", "Pacientes/Ana/atalho.md",
                                                 "Pacientes/Ana/da Bia/nota.md", "Pacientes/Ana/de fora.md",
                                                 "Pacientes/Ana/fora/nota.md", "Pacientes/Ana/zero alvo.md",
                                                 "Pacientes/Bia/nota.md"}));
}

TEST_F(BuscaTest, NoVaultOrALockedOneFails) {
    doc("Pacientes/Ana/nota.md", "alvo");
    teste::escrever_arquivo(cofre / ".cofre-trancado.json", "{}");
    // Even a one-letter term gets the locked message, so the vault's state is checked before the
    // query.
    EXPECT_EQ(falha_de(rotear("buscar", Json{{"termo", "alvo"}})), "O cofre está trancado. Digite a senha para abrir.");
    EXPECT_EQ(falha_de(rotear("buscar", Json{{"termo", "a"}})), "O cofre está trancado. Digite a senha para abrir.");
    salvar_config({.pasta_cofre = (raiz.caminho() / "sumiu").string(), .servidor = {}, .profissional = {}, .avisos = {}});
    EXPECT_EQ(falha_de(rotear("buscar", Json{{"termo", "alvo"}})),
              "A pasta do cofre não foi encontrada. Ela foi movida ou o disco está desconectado?");
    salvar_config({});
    EXPECT_EQ(falha_de(rotear("buscar", Json{{"termo", "alvo"}})), "Escolha a pasta do cofre primeiro.");
}

TEST_F(BuscaTest, AProtectedCopyGivesTheSameHits) {
    const std::vector<std::pair<std::string, std::string>> documentos = {
        {"Pacientes/Ana Souza (2024-05)/2024-05-02 Anamnese.md", "# Anamnese\n\nQueixa de **ansiedade** e sono ruim."},
        {"Pacientes/Ana Souza (2024-05)/Sessões/2024-05-09/Evolução.md", "Relata melhora da ansiedade. ![f](anexos/f.png)"},
        {"Pacientes/Ana Souza (2024-05)/Sessões/2024-05-09/foto.png", "\x89PNG"},
        {"Pacientes/Bruno Lima (2023-11)/2023-11-20 Relatório.md", "Sono irregular; ansiedade leve. Acompanhamento."},
        {"Pacientes/Bruno Lima (2023-11)/Exame.pdf", "%PDF"},
        {"Pacientes/Carla Dias (2024-01)/Sessões/2024-01-15 2/Anotação.md", "Conversa sobre a família e o sono."},
        {"Encerrados/Davi Reis (2022-03)/2022-03-01 Alta.md", repetir("Texto longo sobre ansiedade. ", 20)},
    };
    for (const auto& [caminho, texto] : documentos) doc(caminho, texto);
    for (const char* pasta : {"Pacientes/Ana Souza (2024-05)", "Pacientes/Bruno Lima (2023-11)",
                              "Pacientes/Carla Dias (2024-01)", "Encerrados/Davi Reis (2022-03)"}) {
        doc(std::string(pasta) + "/.cofre.json", R"({"paciente_id": null, "criado_em": "", "encerrado_em": null})");
    }
    const std::vector<std::string> consultas = {"ansiedade", "sono", "ana", "lima exame", "relatorio", "familia sono",
                                                "souza foto", "alta texto", "davi"};
    std::map<std::string, Json> plano;
    // The plan is taken from the plain vault first, and then the same queries run against the
    // protected copy.
    for (const std::string& consulta : consultas) plano[consulta] = buscar(consulta);

    const auto protegido = raiz.caminho() / "Protegido";
    std::filesystem::copy(cofre, protegido, std::filesystem::copy_options::recursive);
    teste::proteger_para_teste(protegido, "senha de teste comprida");
    salvar_config({.pasta_cofre = protegido.string(), .servidor = {}, .profissional = {}, .avisos = {}});
    // Each neutral folder's readable path and display name, from its record and its month.
    struct Legivel {
        std::string pasta, nome;
    };
    std::map<std::string, Legivel> legivel;
    for (const char* area : {"Pacientes", "Encerrados"}) {
        for (const auto& entrada : std::filesystem::directory_iterator(protegido / area)) {
            const std::string nome = entrada.path().filename().string();
            ASSERT_TRUE(nome.starts_with("Paciente ")) << nome;
            const auto registro = ler_controle(protegido, entrada.path());
            ASSERT_TRUE(registro.nome.has_value()) << nome;
            // The readable path joins the record's name to the neutral folder name from character
            // 13 on. The display name alone is what the reply's paciente must equal.
            legivel[std::string(area) + "/" + nome] = {std::string(area) + "/" + *registro.nome + nome.substr(13),
                                                       *registro.nome};
        }
    }
    for (const std::string& consulta : consultas) {
        Json obtido = buscar(consulta);
        ASSERT_TRUE(obtido.is_array()) << obtido.dump();
        for (Json& r : obtido) {
            const std::string pasta = r["pasta"];
            ASSERT_TRUE(legivel.contains(pasta)) << pasta;
            const Legivel& l = legivel[pasta];
            EXPECT_EQ(r["paciente"], l.nome);
            // In the plain vault, paciente equals the folder name after the area, so after this
            // rewrite the record can be compared whole with the plan.
            r["caminho"] = l.pasta + r["caminho"].get<std::string>().substr(pasta.size());
            r["pasta"] = l.pasta;
            r["paciente"] = l.pasta.substr(l.pasta.find('/') + 1);
        }
        EXPECT_EQ(obtido, plano[consulta]) << consulta;
        // Requiring a non-empty reply stops two empty lists from passing the equality vacuously.
        EXPECT_FALSE(obtido.empty()) << consulta;
    }
    limpar_chave_sessao();
    // Clearing the session key makes the protected vault read as locked again.
    EXPECT_EQ(falha_de(rotear("buscar", Json{{"termo", "ansiedade"}})), "O cofre está trancado. Digite a senha para abrir.");
}

// Threads of this process, from the kernel's own count.
int linhas_do_processo() {
    std::ifstream status("/proc/self/status");
    for (std::string linha; std::getline(status, linha);) {
        // stoi skips the whitespace after the 8-character "Threads:" prefix. -1 means the line was
        // not found.
        if (linha.starts_with("Threads:")) return std::stoi(linha.substr(8));
    }
    return -1;
}

TEST_F(BuscaTest, OverlappingSearchesAllAnswerWithoutNewThreads) {
    for (int p = 0; p < 40; ++p) {
        for (int d = 0; d < 10; ++d) {
            doc("Pacientes/P" + std::to_string(p) + "/2024-01-" + std::to_string(10 + d) + " doc.md",
                "alvo " + std::to_string(p * 10 + d));
        }
    }
    // 40 patients with 10 files each give 400 text hits, which the cap cuts to 200.
    const Json esperado = buscar("alvo");  // the pools exist from here on
    ASSERT_EQ(esperado.size(), 200u);
    const int antes = linhas_do_processo();
    std::vector<std::future<Resposta>> futuros;
    // std::launch::async starts a thread per call. The test's own threads count too, until the
    // futures are cleared after get.
    for (int i = 0; i < 40; ++i) futuros.push_back(std::async(std::launch::async, [] {
        return rotear("buscar", Json{{"termo", "alvo"}});
    }));
    for (auto& futuro : futuros) EXPECT_EQ(json_de(futuro.get()), esperado);
    futuros.clear();
    // After clear every async thread has finished, so any thread left above the earlier count was
    // made by the searches.
    EXPECT_LE(linhas_do_processo(), antes) << "the searches made threads of their own";
}

}  // namespace
}  // namespace quintara
