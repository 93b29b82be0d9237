#include "modelos/meus_modelos.hpp"

#include "cofre/arquivo_livre.hpp"
#include "cofre/caminhos.hpp"
#include "cofre/config.hpp"
#include "cofre/nome_arquivo.hpp"
#include "comum/arquivo.hpp"
#include "comum/descritor.hpp"
#include "comum/utf8.hpp"
#include "modelos/lista.hpp"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <string>
#include <system_error>

namespace quintara {

// Lines 9 and 10 end in two spaces: Markdown line breaks that keep the signature lines together.
const std::string_view TEXTO_INICIAL_DO_MODELO =
    "# {{titulo}}\n"
    "\n"
    "Escreva aqui o seu modelo. Onde um dado do paciente ou seu deve entrar sozinho, use um campo entre chaves "
    "duplas, por exemplo:\n"
    "\n"
    "Declaro, para os devidos fins, que {{paciente.nome}} compareceu em {{hoje}}.\n"
    "\n"
    "{{clinica.cidade_data}}\n"
    "\n"
    R"(\_\_\_\_\_\_\_\_\_\_\_\_\_\_\_\_\_\_\_\_\_\_\_\_\_\_\_\_\_\_)"
    "  \n"
    "{{profissional.nome}}  \n"
    "{{profissional.registro}}\n";

namespace {

void escrever_tudo(int fd, std::string_view bytes, const std::filesystem::path& caminho) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            throw erro_do_sistema(errno, caminho);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Claims the first free "<nome>.md", "<nome> 2.md", … in the user's folder by creating it
// exclusively, so two copies made at once never share a file, and writes `texto` into it. A
// failed write removes the new file again.
std::string gravar_modelo_novo(const std::filesystem::path& cofre, std::string_view nome, std::string_view texto) {
    const std::filesystem::path pasta = cofre / std::filesystem::path(PASTA_DOS_MEUS_MODELOS);
    std::error_code erro;
    std::filesystem::create_directories(pasta, erro);
    if (erro) throw erro_do_sistema(erro.value(), pasta);
    // Saved from the editor later through the temporary "<name>.salvando".
    const std::filesystem::path arquivo = criar_arquivo_livre(pasta, nome, ".md", SUFIXO_TEMPORARIO.size());
    try {
        Descritor fd(::open(arquivo.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC));
        if (fd.get() < 0) throw erro_do_sistema(errno, arquivo);
        escrever_tudo(fd.get(), texto, arquivo);
    } catch (...) {
        ::unlink(arquivo.c_str());
        throw;
    }
    return obter_caminho_relativo(cofre, arquivo);
}

}  // namespace

Resposta copiar_modelo(const Argumentos& argumentos) {
    const std::string id = argumentos.texto("id");
    const std::filesystem::path cofre = exigir_pasta_cofre();
    const std::vector<Modelo> lista = listar_modelos(cofre);
    const Modelo* modelo = achar_modelo(lista, id);
    if (!modelo) throw Erro("Modelo não encontrado.");
    // The suffix is cleaned with the title, so a long title may lose it to the length limit.
    return Json(gravar_modelo_novo(cofre, limpar_nome_arquivo(modelo->titulo + " (meu)"), modelo->texto));
}

Resposta novo_modelo(const Argumentos& argumentos) {
    const std::string titulo = argumentos.texto("titulo");
    const std::optional<std::string> texto = argumentos.texto_opcional("texto");
    const std::filesystem::path cofre = exigir_pasta_cofre();
    const std::string aparado = aparar_espacos(titulo);
    if (aparado.empty()) throw Erro("Digite o nome do modelo.");
    std::string conteudo;
    if (texto) {
        conteudo = *texto;
    } else {
        // The title goes into the heading as typed: only the file name is cleaned.
        const std::string_view marca = "{{titulo}}";
        std::string_view resto = TEXTO_INICIAL_DO_MODELO;
        for (std::size_t achado; (achado = resto.find(marca)) != std::string_view::npos;) {
            conteudo.append(resto.substr(0, achado)).append(aparado);
            resto.remove_prefix(achado + marca.size());
        }
        conteudo.append(resto);
    }
    return Json(gravar_modelo_novo(cofre, limpar_nome_arquivo(titulo), conteudo));
}

}  // namespace quintara
