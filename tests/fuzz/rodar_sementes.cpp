// Runs a fuzz target once over each of its seed files, without libFuzzer: the ordinary build
// keeps every target compiling, and the unit tests hold each target's oracle on its seeds (under
// the sanitizers in their build). Arguments: seed folders or files. Seeds run in name order, each
// named on the standard error before it runs, so a target that aborts names its seed. No seed at
// all is a failure: a wrong folder must not pass as an empty one.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho);

namespace {

bool juntar_sementes(const std::filesystem::path& caminho, std::vector<std::filesystem::path>& sementes) {
    std::error_code erro;
    if (!std::filesystem::is_directory(caminho, erro)) {
        sementes.push_back(caminho);
        return true;
    }
    for (std::filesystem::directory_iterator it(caminho, erro), fim; !erro && it != fim; it.increment(erro)) {
        if (it->is_regular_file(erro)) sementes.push_back(it->path());
    }
    if (erro) std::fprintf(stderr, "não consegui listar %s: %s\n", caminho.c_str(), erro.message().c_str());
    return !erro;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::filesystem::path> sementes;
    for (int i = 1; i < argc; ++i) {
        if (!juntar_sementes(argv[i], sementes)) return 1;
    }
    if (sementes.empty()) {
        std::fprintf(stderr, "nenhuma semente\n");
        return 1;
    }
    std::sort(sementes.begin(), sementes.end());
    for (const std::filesystem::path& semente : sementes) {
        std::ifstream arquivo(semente, std::ios::binary);
        if (!arquivo) {
            std::fprintf(stderr, "não consegui ler %s\n", semente.c_str());
            return 1;
        }
        const std::string bytes((std::istreambuf_iterator<char>(arquivo)), std::istreambuf_iterator<char>());
        std::fprintf(stderr, "%s\n", semente.c_str());
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    return 0;
}
