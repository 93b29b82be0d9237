// Build tool: compresses every file of the front end's build output (ui/dist) with brotli and
// writes a C++ source that defines arquivos_da_frente() over them.
//
//   embutir-frente DIST_FOLDER OUTPUT.cpp

#include <brotli/encode.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ler(const fs::path& caminho) {
    std::ifstream arquivo(caminho, std::ios::binary);
    return {std::istreambuf_iterator<char>(arquivo), std::istreambuf_iterator<char>()};
}

std::string comprimir(const std::string& dados) {
    std::string saida(BrotliEncoderMaxCompressedSize(dados.size()) + 16, '\0');
    std::size_t tamanho = saida.size();
    if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, dados.size(),
                               reinterpret_cast<const std::uint8_t*>(dados.data()), &tamanho,
                               reinterpret_cast<std::uint8_t*>(saida.data()))) {
        throw std::runtime_error("brotli failed");
    }
    saida.resize(tamanho);
    return saida;
}

// Octal escapes never run into the next character, unlike hexadecimal ones.
void literal(std::ostream& saida, const std::string& bytes) {
    saida << '"';
    std::size_t na_linha = 0;
    for (unsigned char c : bytes) {
        const char digitos[] = {'\\', static_cast<char>('0' + (c >> 6)), static_cast<char>('0' + ((c >> 3) & 7)),
                                static_cast<char>('0' + (c & 7)), '\0'};
        saida << digitos;
        if (++na_linha == 64) {
            saida << "\"\n    \"";
            na_linha = 0;
        }
    }
    saida << '"';
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "uso: embutir-frente PASTA_DIST SAIDA.cpp\n";
        return 2;
    }
    const fs::path dist = argv[1];
    std::vector<fs::path> arquivos;
    for (const auto& entrada : fs::recursive_directory_iterator(dist)) {
        if (entrada.is_regular_file()) arquivos.push_back(entrada.path());
    }
    std::sort(arquivos.begin(), arquivos.end());
    if (std::none_of(arquivos.begin(), arquivos.end(), [&](const fs::path& p) { return p == dist / "index.html"; })) {
        std::cerr << "embutir-frente: " << dist << " has no index.html; run npm run build in ui/\n";
        return 1;
    }

    std::ostringstream codigo;
    codigo << "// Generated from ui/dist by embutir-frente. Do not edit.\n"
              "#pragma GCC diagnostic ignored \"-Woverlength-strings\"\n"
              "#include \"host/arquivos.hpp\"\n\nnamespace quintara {\nnamespace {\n\n";
    std::ostringstream tabela;
    for (std::size_t i = 0; i < arquivos.size(); ++i) {
        const std::string dados = ler(arquivos[i]);
        const std::string comprimido = comprimir(dados);
        codigo << "constexpr char arquivo_" << i << "[] =\n    ";
        literal(codigo, comprimido);
        codigo << ";\n\n";
        const std::string caminho = "/" + fs::relative(arquivos[i], dist).generic_string();
        tabela << "    {\"" << caminho << "\", {arquivo_" << i << ", " << comprimido.size() << "}, " << dados.size()
               << "},\n";
    }
    codigo << "constexpr ArquivoEmbutido arquivos[] = {\n" << tabela.str() << "};\n\n}  // namespace\n\n"
           << "std::span<const ArquivoEmbutido> arquivos_da_frente() {\n    return arquivos;\n}\n\n"
              "}  // namespace quintara\n";

    const fs::path destino = argv[2];
    const fs::path temporario = destino.string() + ".tmp";
    {
        std::ofstream saida(temporario, std::ios::binary | std::ios::trunc);
        saida << codigo.str();
        if (!saida) {
            std::cerr << "embutir-frente: cannot write " << temporario << "\n";
            return 1;
        }
    }
    fs::rename(temporario, destino);
    return 0;
}
