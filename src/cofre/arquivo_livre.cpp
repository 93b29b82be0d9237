/*
 * Claims the first free name in a folder by creating numbered candidates until one is created
 * exclusively, then writes a vault file there. gravar_arquivo_livre_cofre claims the name first,
 * keeping room for the temporary suffix, so the empty claim exists before any bytes are written.
 */
#include "cofre/arquivo_livre.hpp"

#include "cofre/arquivos.hpp"
#include "cofre/nome_arquivo.hpp"
#include "comum/arquivo.hpp"

#include <charconv>
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace quintara {

std::filesystem::path criar_arquivo_livre(const std::filesystem::path& pasta, std::string_view base,
                                          std::string_view extensao, std::size_t reserva) {
    // With n = 1 there is no number, and later passes add " n". So base "Nota" with ".md" tries
    // "Nota.md", then "Nota 2.md", then "Nota 3.md".
    for (std::uint64_t n = 1;; ++n) {
        std::string numero;
        if (n > 1) {
            // 24 bytes hold any 64-bit decimal, which has at most 20 digits, so to_chars cannot
            // run out of room.
            char digitos[24];
            const auto fim = std::to_chars(digitos, digitos + sizeof digitos, n).ptr;
            numero = ' ';
            numero.append(digitos, fim);
        }
        const std::filesystem::path candidato = pasta / nome_com_sufixo(base, numero + std::string(extensao), reserva);
        if (criar_arquivo_novo(candidato)) return candidato;
    }
}

std::filesystem::path gravar_arquivo_livre_cofre(const std::filesystem::path& pasta_cofre,
                                                 const std::filesystem::path& pasta, std::string_view base,
                                                 std::string_view extensao, std::string_view bytes) {
    const std::filesystem::path caminho = criar_arquivo_livre(pasta, base, extensao, SUFIXO_TEMPORARIO.size());
    try {
        gravar_arquivo_cofre(pasta_cofre, caminho, bytes);
    } catch (...) {
        // Only our own empty claim goes; once the write has put bytes there, they stay.
        struct stat atributos {};
        // lstat does not follow a link placed at the name. Only a regular file that is still empty
        // is taken to be the unwritten claim.
        if (::lstat(caminho.c_str(), &atributos) == 0 && S_ISREG(atributos.st_mode) && atributos.st_size == 0) {
            ::unlink(caminho.c_str());
        }
        throw;
    }
    return caminho;
}

}  // namespace quintara
