// The front end names its commands in its own source; nothing else ties those names to the
// router's table and the access lists. This reads every `invocar('<name>'` of ui/src and asks the
// real router and access check whether the window that runs that file may send it.

#include "apoio.hpp"
#include "lib/acesso.hpp"
#include "lib/roteador.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

namespace quintara {
namespace {

const std::filesystem::path FRENTE = std::filesystem::path(COFRE_RAIZ) / "ui" / "src";

struct Chamada {
    std::string arquivo;  // relative to ui/src
    std::string comando;  // empty when the name is not a text literal
};

bool parte_de_nome(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

// Every call of `invocar` in one file's text, with the command name when it is written out.
std::vector<Chamada> chamadas_em(const std::string& arquivo, const std::string& texto) {
    std::vector<Chamada> chamadas;
    const std::string_view palavra = "invocar";
    for (size_t em = texto.find(palavra); em != std::string::npos; em = texto.find(palavra, em + 1)) {
        if (em > 0 && parte_de_nome(texto[em - 1])) continue;
        size_t i = em + palavra.size();
        if (i < texto.size() && parte_de_nome(texto[i])) continue;
        if (em >= 9 && texto.compare(em - 9, 9, "function ") == 0) {
            continue;  // its definition
        }
        while (i < texto.size() && std::isspace(static_cast<unsigned char>(texto[i]))) ++i;
        if (i < texto.size() && texto[i] == '<') {  // a type argument
            int profundidade = 0;
            for (; i < texto.size(); ++i) {
                if (texto[i] == '<') ++profundidade;
                if (texto[i] == '>' && --profundidade == 0) break;
            }
            ++i;
        }
        while (i < texto.size() && std::isspace(static_cast<unsigned char>(texto[i]))) ++i;
        if (i >= texto.size() || texto[i] != '(') continue;  // named, not called (an import)
        ++i;
        while (i < texto.size() && std::isspace(static_cast<unsigned char>(texto[i]))) ++i;
        std::string comando;
        if (i < texto.size() && (texto[i] == '\'' || texto[i] == '"')) {
            const size_t fim = texto.find(texto[i], i + 1);
            if (fim != std::string::npos) comando = texto.substr(i + 1, fim - i - 1);
        }
        chamadas.push_back({arquivo, comando});
    }
    return chamadas;
}

// The front end's own source: tests and their helpers left out.
std::vector<Chamada> chamadas_da_frente() {
    std::vector<Chamada> todas;
    for (const auto& entrada : std::filesystem::recursive_directory_iterator(FRENTE)) {
        if (!entrada.is_regular_file()) continue;
        const std::string relativo = entrada.path().lexically_relative(FRENTE).generic_string();
        const std::string extensao = entrada.path().extension().string();
        if ((extensao != ".ts" && extensao != ".tsx") || relativo.starts_with("teste/") ||
            relativo.find(".test.") != std::string::npos) {
            continue;
        }
        for (Chamada& chamada : chamadas_em(relativo, teste::ler_arquivo(entrada.path()))) {
            todas.push_back(std::move(chamada));
        }
    }
    return todas;
}

// The panel window runs ui/src/painel/; the main and document windows run the rest.
std::vector<std::string> janelas_de(const std::string& arquivo) {
    if (arquivo.starts_with("painel/")) return {"painel"};
    return {"main", "doc-0123456789abcdef"};
}

TEST(ComandosDaFrente, EveryCallNamesACommandItsWindowMayUse) {
    const ListasDeAcesso listas = montar_listas_de_acesso();
    const auto nomes = nomes_dos_comandos();
    const std::vector<Chamada> chamadas = chamadas_da_frente();
    // The bridge itself and the panel's relay are among them: the reading found the calls.
    ASSERT_TRUE(std::any_of(chamadas.begin(), chamadas.end(), [](const Chamada& c) { return c.comando == "estado"; }));
    ASSERT_TRUE(
        std::any_of(chamadas.begin(), chamadas.end(), [](const Chamada& c) { return c.comando == "painel_http"; }));
    for (const Chamada& chamada : chamadas) {
        ASSERT_FALSE(chamada.comando.empty()) << chamada.arquivo << ": a command named by something other than a text";
        EXPECT_NE(std::find(nomes.begin(), nomes.end(), chamada.comando), nomes.end())
            << chamada.arquivo << ": " << chamada.comando << " is not a command of the router";
        for (const std::string& janela : janelas_de(chamada.arquivo)) {
            EXPECT_EQ(verificar_acesso(listas, chamada.comando, janela, true), std::nullopt)
                << chamada.arquivo << ": the window " << janela << " may not send " << chamada.comando;
        }
    }
}

}  // namespace
}  // namespace quintara
