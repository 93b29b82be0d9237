#include "sistema/disco.hpp"

#include <fstream>
#include <string_view>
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

}  // namespace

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
    return sondar_criptografia("/sys", raiz.st_dev);
}

}  // namespace quintara
