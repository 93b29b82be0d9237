/*
 * Claims a free file name by trying "base.ext", then "base 2.ext", "base 3.ext" and so on. A
 * candidate that stat finds is skipped without calling tomar, and tomar returning false moves on
 * to the next number.
 */
#include "cofre/nome_livre_arquivo.hpp"

#include <charconv>
#include <cstdint>
#include <string>
#include <sys/stat.h>

namespace quintara {

std::filesystem::path tomar_nome_livre_de_arquivo(const std::filesystem::path& pasta, std::string_view base,
                                                  std::string_view extensao, const TomarNome& tomar) {
    for (std::uint64_t n = 1;; ++n) {
        std::string nome(base);
        if (n > 1) {
            char digitos[24];
            const auto fim = std::to_chars(digitos, digitos + sizeof digitos, n).ptr;
            nome += ' ';
            nome.append(digitos, fim);
        }
        nome += '.';
        nome.append(extensao);
        const std::filesystem::path candidato = pasta / nome;
        struct stat atributos {};
        if (::stat(candidato.c_str(), &atributos) != 0 && tomar(candidato)) return candidato;
    }
}

}  // namespace quintara
