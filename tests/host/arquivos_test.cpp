/*
 * Checks the embedded front-end files against the build output on disk and against the answers
 * servir_arquivo gives. The first test walks the dist folder and serves each file at its path. It
 * compares status, body and content type, then requires the embedded set to equal the set on disk.
 * The other tests fix the headers every answer carries, the 404 and 405 cases, the type table, and
 * that descomprimir throws on a damaged stream.
 */
#include "host/arquivos.hpp"

#include "apoio.hpp"
#include "comum/identidade.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace quintara {
namespace {

// The dist folder under COFRE_RAIZ is the oracle; recursive_directory_iterator throws if it is
// missing, which fails the test.
const std::filesystem::path DIST = std::filesystem::path(COFRE_RAIZ) / "ui" / "dist";

std::string texto(const Bytes& bytes) {
    return {bytes.begin(), bytes.end()};
}

// The oracle is the build output on disk: every file Vite wrote is served, byte for byte.
TEST(Arquivos, EveryBuiltFileIsServedDecompressedAtItsPath) {
    const std::string politica = identidade().politica_de_conteudo;
    std::set<std::string> no_disco;
    for (const auto& entrada : std::filesystem::recursive_directory_iterator(DIST)) {
        if (!entrada.is_regular_file()) continue;
        // A file on disk becomes its served path by taking it relative to dist, with generic
        // separators and a leading slash: dist/assets/a.js gives /assets/a.js.
        const std::string caminho = "/" + std::filesystem::relative(entrada.path(), DIST).generic_string();
        no_disco.insert(caminho);
        const RespostaHttp resposta = servir_arquivo(arquivos_da_frente(), "GET", caminho, politica);
        EXPECT_EQ(resposta.status, 200) << caminho;
        EXPECT_EQ(resposta.motivo, "OK");
        EXPECT_TRUE(texto(resposta.corpo) == teste::ler_arquivo(entrada.path())) << caminho;
        EXPECT_EQ(resposta.tipo(), tipo_de_conteudo(caminho));
    }
    std::set<std::string> embutidos;
    for (const ArquivoEmbutido& arquivo : arquivos_da_frente()) {
        embutidos.emplace(arquivo.caminho);
        // Being smaller than tamanho shows that tamanho is the decompressed length, not the stored
        // one.
        EXPECT_LT(arquivo.comprimido.size(), arquivo.tamanho) << arquivo.caminho << " is stored compressed";
    }
    // Equal sets mean no built file is left out of the embedding and nothing extra is embedded.
    EXPECT_EQ(embutidos, no_disco);
    EXPECT_TRUE(no_disco.contains("/index.html"));
}

TEST(Arquivos, EveryAnswerCarriesThePolicyAndNosniff) {
    const std::string politica = identidade().politica_de_conteudo;
    const std::pair<const char*, const char*> pedidos[] = {
        {"GET", "/index.html"}, {"GET", "/"}, {"GET", "/nada.js"}, {"GET", "/INDEX.HTML"},
        {"GET", "/assets/../index.html"}, {"GET", ""}, {"POST", "/index.html"}, {"HEAD", "/index.html"},
    };
    for (const auto& [metodo, caminho] : pedidos) {
        const RespostaHttp resposta = servir_arquivo(arquivos_da_frente(), metodo, caminho, politica);
        // cabecalhos.at throws when a header is absent, so 404, 405 and HEAD answers must carry
        // both headers too.
        EXPECT_EQ(resposta.cabecalhos.at("content-security-policy"), politica) << metodo << " " << caminho;
        EXPECT_EQ(resposta.cabecalhos.at("x-content-type-options"), "nosniff");
        EXPECT_FALSE(resposta.tipo().empty());
        EXPECT_FALSE(resposta.motivo.empty());
    }
}

TEST(Arquivos, AnythingButAnEmbeddedPathIsNotFound) {
    // Lookup is exact: there is no index fallback for /, no case folding, no normalizing of ..,
    // and no relative or trailing-slash form.
    for (const char* caminho : {"/", "/nada.js", "/INDEX.HTML", "/assets/../index.html", "", "index.html", "/index.html/"}) {
        const RespostaHttp resposta = servir_arquivo(arquivos_da_frente(), "GET", caminho, "p");
        EXPECT_EQ(resposta.status, 404) << caminho;
        EXPECT_EQ(resposta.motivo, "Not Found");
    }
    EXPECT_EQ(servir_arquivo(arquivos_da_frente(), "POST", "/index.html", "p").status, 405);
    const RespostaHttp cabeca = servir_arquivo(arquivos_da_frente(), "HEAD", "/index.html", "p");
    EXPECT_EQ(cabeca.status, 200);
    EXPECT_TRUE(cabeca.corpo.empty());
}

TEST(Arquivos, ContentTypes) {
    const std::pair<const char*, const char*> casos[] = {
        {"/index.html", "text/html; charset=utf-8"},
        {"/assets/index-Ab1.js", "text/javascript; charset=utf-8"},
        {"/assets/pdf.worker.min-B5.mjs", "text/javascript; charset=utf-8"},
        {"/assets/index-Cl.css", "text/css; charset=utf-8"},
        {"/assets/fonte.woff2", "font/woff2"},
        {"/assets/logo.svg", "image/svg+xml"},
        {"/assets/x.png", "image/png"},
        {"/assets/sem-extensao", "application/octet-stream"},
    };
    for (const auto& [caminho, tipo] : casos) EXPECT_EQ(tipo_de_conteudo(caminho), tipo) << caminho;
}

TEST(Arquivos, ADamagedStreamIsAnErrorNotGarbage) {
    // A four-byte stream that does not decompress to the declared four bytes must throw rather
    // than yield bytes.
    const ArquivoEmbutido estragado{"/x.js", std::string_view("\x1b\x03\x00\x00", 4), 4};
    EXPECT_THROW(descomprimir(estragado), std::runtime_error);
    ArquivoEmbutido tamanho_errado = arquivos_da_frente()[0];
    // A real stream with its recorded size one too large also throws, so the decompressed length
    // is checked against tamanho.
    tamanho_errado.tamanho += 1;
    EXPECT_THROW(descomprimir(tamanho_errado), std::runtime_error);
}

}  // namespace
}  // namespace quintara
