/*
 * Chooses and claims free paths in a vault's folders. Candidatos yields the bare name, then
 * numbered ones, each made to fit by nome_com_sufixo. achar_nome_livre returns the first that stat
 * does not find, and tomar_nome_livre also needs tomar to succeed. gerar_nome_neutro picks the
 * lowest neutral number that no area or history folder shows; tomar_nome_neutro repeats that
 * choice after each failed claim.
 */
#include "cofre/nomes_livres.hpp"

#include "cofre/nome_arquivo.hpp"
#include "cofre/pacientes.hpp"
#include "comum/utf8.hpp"

#include <charconv>
#include <set>
#include <sys/stat.h>

namespace quintara {

namespace {

// Nine bytes long: the checks below read the number at bytes 9 to 12.
constexpr std::string_view PREFIXO_NEUTRO = "Paciente ";

// `nome` and `sufixo`, then with " 2", " 3", … after them, without end; `nome` cut in each so
// that the whole is a file name.
class Candidatos {
public:
    Candidatos(const std::filesystem::path& pasta_cofre, std::string_view pasta, std::string_view nome,
               std::string_view sufixo)
        : pasta_(pasta_cofre / std::string(pasta)), nome_(nome), sufixo_(sufixo) {}

    std::filesystem::path proximo() {
        // Copied on each call so that numbers do not pile up on one another.
        std::string sufixo = sufixo_;
        if (n_ > 1) {
            char digitos[24];
            const auto fim = std::to_chars(digitos, digitos + sizeof digitos, n_).ptr;
            sufixo += ' ';
            sufixo.append(digitos, fim);
        }
        ++n_;
        // Only the name is cut: the third call for "Ana" with " (2024-05)" gives "Ana (2024-05)
        // 3".
        return pasta_ / nome_com_sufixo(nome_, sufixo);
    }

private:
    std::filesystem::path pasta_;
    std::string nome_;
    std::string sufixo_;
    std::uint64_t n_ = 1;
};

bool existe(const std::filesystem::path& caminho) {
    struct stat atributos {};
    // Any stat failure, a dangling link included, counts as absent.
    return ::stat(caminho.c_str(), &atributos) == 0;
}

bool limite_de_caractere(std::string_view texto, std::size_t i) {
    return i == texto.size() || (static_cast<unsigned char>(texto[i]) & 0xC0) != 0x80;
}

std::string numero_neutro(std::uint64_t n) {
    char digitos[24];
    const auto fim = std::to_chars(digitos, digitos + sizeof digitos, n).ptr;
    std::string texto(digitos, fim);
    // Pads to four digits: 7 gives "0007"; 12345 stays as it is.
    if (texto.size() < 4) texto.insert(0, 4 - texto.size(), '0');
    return texto;
}

}  // namespace

std::filesystem::path achar_nome_livre(const std::filesystem::path& pasta_cofre, std::string_view pasta,
                                       std::string_view nome) {
    Candidatos candidatos(pasta_cofre, pasta, nome, {});
    for (;;) {
        std::filesystem::path candidato = candidatos.proximo();
        if (!existe(candidato)) return candidato;
    }
}

std::filesystem::path gerar_nome_neutro(const std::filesystem::path& pasta_cofre, std::string_view area,
                                        std::string_view mes) {
    std::set<std::string, std::less<>> tomados;
    // A history folder takes its number too: a patient given that number would inherit its
    // versions.
    for (const std::filesystem::path& uma_area :
         {pasta_cofre / AREA_PACIENTES, pasta_cofre / AREA_ENCERRADOS, pasta_cofre / PASTA_HISTORICO / AREA_PACIENTES,
          pasta_cofre / PASTA_HISTORICO / AREA_ENCERRADOS}) {
        std::error_code erro;
        std::filesystem::directory_iterator entradas(uma_area, erro), fim;
        for (; !erro && entradas != fim; entradas.increment(erro)) {
            const std::string nome = texto_do_caminho(entradas->path().filename());
            // Byte 13 must end the name or begin a character; the four bytes 9 to 12 are then
            // recorded as used, whatever they hold. "Paciente 0007 (2024-05)" records "0007".
            if (nome.size() >= 13 && nome.starts_with(PREFIXO_NEUTRO) && limite_de_caractere(nome, 13)) {
                tomados.insert(nome.substr(9, 4));
            }
        }
    }
    std::uint64_t n = 1;
    while (tomados.contains(numero_neutro(n))) ++n;
    const std::string nome = std::string(PREFIXO_NEUTRO) + numero_neutro(n) + " (" + std::string(mes) + ")";
    return achar_nome_livre(pasta_cofre, area, nome);
}

std::filesystem::path tomar_nome_livre(const std::filesystem::path& pasta_cofre, std::string_view pasta,
                                       std::string_view nome, const TomarNome& tomar, std::string_view sufixo) {
    Candidatos candidatos(pasta_cofre, pasta, nome, sufixo);
    for (;;) {
        std::filesystem::path candidato = candidatos.proximo();
        // stat is asked first so tomar runs only for names that looked free; false from tomar
        // means the name was taken in between.
        if (!existe(candidato) && tomar(candidato)) return candidato;
    }
}

std::filesystem::path tomar_nome_neutro(const std::filesystem::path& pasta_cofre, std::string_view area,
                                        std::string_view mes, const TomarNome& tomar) {
    std::filesystem::path anterior;
    for (;;) {
        // Listed again each round: a name tomar just lost should now show in the listing and be
        // passed over.
        std::filesystem::path candidato = gerar_nome_neutro(pasta_cofre, area, mes);
        if (candidato == anterior) {
            // Taken, yet the listing does not show it (an area that cannot be listed): go on
            // along the free-name rule rather than ask again forever.
            return tomar_nome_livre(pasta_cofre, area, candidato.filename().native(), tomar);
        }
        if (tomar(candidato)) return candidato;
        // Only the last candidate is kept, so a repeat is noticed only when it comes twice in a
        // row.
        anterior = std::move(candidato);
    }
}

}  // namespace quintara
