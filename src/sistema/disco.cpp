#include "sistema/disco.hpp"

#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace quintara {

namespace {

// Device-mapper stacks are shallow; the bound only guards against a malformed tree.
constexpr int PROFUNDIDADE_MAXIMA = 16;

bool mapeamento_cifrado(const std::filesystem::path& bloco) {
    std::ifstream uuid(bloco / "dm" / "uuid");
    std::string texto;
    return uuid && std::getline(uuid, texto) && std::string_view(texto).starts_with("CRYPT-");
}

bool cifrado_em_alguma_camada(const std::filesystem::path& bloco, int profundidade) {
    if (mapeamento_cifrado(bloco)) return true;
    if (profundidade >= PROFUNDIDADE_MAXIMA) return false;
    std::error_code erro;
    std::filesystem::directory_iterator abaixo(bloco / "slaves", erro), fim;
    for (; !erro && abaixo != fim; abaixo.increment(erro)) {
        if (cifrado_em_alguma_camada(abaixo->path(), profundidade + 1)) return true;
    }
    return false;
}

// mountinfo writes a space, a tab, a line break or a backslash inside a field as a backslash and
// three octal digits.
std::string sem_escapes(std::string_view campo) {
    const auto octal = [](char c) { return c >= '0' && c <= '7'; };
    std::string texto;
    for (std::size_t i = 0; i < campo.size(); ++i) {
        if (campo[i] == '\\' && campo.size() - i > 3 && octal(campo[i + 1]) && octal(campo[i + 2]) &&
            octal(campo[i + 3])) {
            texto += static_cast<char>((campo[i + 1] - '0') * 64 + (campo[i + 2] - '0') * 8 + (campo[i + 3] - '0'));
            i += 3;
        } else {
            texto += campo[i];
        }
    }
    return texto;
}

std::vector<std::string_view> campos(std::string_view linha) {
    std::vector<std::string_view> lista;
    while (!linha.empty()) {
        const std::size_t fim = linha.find(' ');
        if (fim != 0) lista.push_back(linha.substr(0, fim));
        if (fim == std::string_view::npos) break;
        linha.remove_prefix(fim + 1);
    }
    return lista;
}

}  // namespace

std::string origem_da_raiz(std::string_view mountinfo, dev_t dispositivo) {
    const std::string numero = std::to_string(major(dispositivo)) + ":" + std::to_string(minor(dispositivo));
    std::string origem;
    while (!mountinfo.empty()) {
        const std::size_t fim = mountinfo.find('\n');
        const std::vector<std::string_view> lista = campos(mountinfo.substr(0, fim));
        mountinfo.remove_prefix(fim == std::string_view::npos ? mountinfo.size() : fim + 1);
        // id, parent, major:minor, root, mount point, options, optional fields…, "-", type, source
        std::size_t separador = 6;
        while (separador < lista.size() && lista[separador] != "-") ++separador;
        if (separador + 2 >= lista.size() || lista[2] != numero || lista[4] != "/") continue;
        origem = sem_escapes(lista[separador + 2]);  // a later mount of "/" covers an earlier one
    }
    return origem;
}

std::string sondar_criptografia(const std::filesystem::path& sysfs, dev_t dispositivo) {
    const std::filesystem::path bloco =
        sysfs / "dev" / "block" / (std::to_string(major(dispositivo)) + ":" + std::to_string(minor(dispositivo)));
    std::error_code erro;
    if (!std::filesystem::is_directory(bloco, erro)) return "";
    return cifrado_em_alguma_camada(bloco, 0) ? "1" : "0";
}

std::string sondar_criptografia_da_raiz() {
    struct stat raiz {};
    if (::stat("/", &raiz) != 0) return "";
    const std::string resposta = sondar_criptografia("/sys", raiz.st_dev);
    if (!resposta.empty()) return resposta;
    // File systems such as btrfs number their files with an anonymous device that has no block
    // device in sysfs; the mount's source names the device they live on.
    std::ifstream arquivo("/proc/self/mountinfo");
    std::ostringstream mountinfo;
    mountinfo << arquivo.rdbuf();
    const std::string origem = origem_da_raiz(mountinfo.str(), raiz.st_dev);
    struct stat bloco {};
    if (origem.empty() || ::stat(origem.c_str(), &bloco) != 0 || !S_ISBLK(bloco.st_mode)) return "";
    return sondar_criptografia("/sys", bloco.st_rdev);
}

}  // namespace quintara
