#include "lib/escolhas.hpp"

#include "cofre/config.hpp"
#include "cofre/vez_da_senha.hpp"
#include "comum/erro.hpp"
#include "comum/url.hpp"
#include "comum/utf8.hpp"
#include "sistema/dialogos.hpp"
#include "sistema/janelas_da_aplicacao.hpp"
#include "sistema/servicos.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quintara {

const std::string_view TEXTO_LEIA_ME =
    "# Ruzud Quintara\n"
    "\n"
    "Esta pasta é sua. Os documentos ficam só neste computador (e na nuvem que você escolher para o backup).\n"
    "O servidor da Quintara nunca recebe, lê nem guarda nada daqui.\n"
    "\n"
    "- `Pacientes/`: uma pasta por paciente, com os documentos em Markdown (.md), que abrem em qualquer editor.\n"
    "- `Encerrados/`: pacientes com acompanhamento finalizado. Guarde por no mínimo 5 anos (Resolução CFP 06/2019, "
    "art. 15).\n"
    "- `.historico/`: versões anteriores dos arquivos, para desfazer uma edição.\n"
    "\n"
    "Backup: coloque esta pasta dentro do OneDrive, Google Drive ou Dropbox, ou copie para um HD externo com "
    "frequência.\n";

namespace {

// The chosen folder is the vault when it is empty, unreadable or already a vault; otherwise
// (say, the user's documents folder) the vault goes into a sub-folder of its own.
std::filesystem::path decidir_pasta_do_cofre(const std::filesystem::path& escolhida) {
    std::error_code erro;
    std::filesystem::directory_iterator entradas(escolhida, erro);
    if (erro || entradas == std::filesystem::directory_iterator()) return escolhida;
    struct stat atributos {};
    if (::stat((escolhida / "Pacientes").c_str(), &atributos) == 0 && S_ISDIR(atributos.st_mode)) return escolhida;
    return escolhida / "Ruzud Quintara";
}

void criar_pastas(const std::filesystem::path& pasta) {
    std::error_code erro;
    std::filesystem::create_directories(pasta, erro);
    if (erro) throw Erro(erro.message() + " (" + pasta.string() + ")");
}

// Writes the explanation only where nothing of that name exists (an edited one is the user's);
// O_EXCL makes the test and the creation one step.
void escrever_leia_me(const std::filesystem::path& cofre) {
    const std::filesystem::path caminho = cofre / "LEIA-ME.md";
    const int fd = ::open(caminho.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST) return;
        throw Erro(texto_do_sistema(errno) + " (" + caminho.string() + ")");
    }
    const ssize_t escritos = ::write(fd, TEXTO_LEIA_ME.data(), TEXTO_LEIA_ME.size());
    const int erro_escrita = errno;
    ::close(fd);
    if (escritos != static_cast<ssize_t>(TEXTO_LEIA_ME.size())) {
        ::unlink(caminho.c_str());  // a partial file would never be written again
        throw Erro(texto_do_sistema(escritos < 0 ? erro_escrita : EIO) + " (" + caminho.string() + ")");
    }
}

}  // namespace

Resposta escolher_pasta(const Argumentos& argumentos) {
    const auto escolhida = dialogos().escolher_pasta(argumentos.janela(), "Onde guardar o cofre?");
    if (!escolhida) return Json(nullptr);
    const std::filesystem::path cofre = decidir_pasta_do_cofre(*escolhida);
    for (const char* pasta : {"Pacientes", "Encerrados", "Modelos/Meus modelos"}) criar_pastas(cofre / pasta);
    escrever_leia_me(cofre);
    // The document windows save into the vault they were opened in, then go: after the switch
    // their paths would name the new vault's files (or nothing, once the key is wiped).
    fechar_documentos_e_esperar();
    cancelar_saidas_do_cofre();
    // Whatever folder was chosen, an open vault is locked: its key may not belong to the new one.
    // Counted as a lock, so that an opening still deriving its key does not load it afterwards.
    trancar_cofre();
    const std::string texto = texto_do_caminho(cofre);
    alterar_config([&](Config& config) { config.pasta_cofre = texto; });
    return Json(texto);
}

Resposta definir_servidor(const Argumentos& argumentos) {
    const auto url = analisar_url(aparar_espacos(argumentos.texto("url")));
    if (!url) throw Erro("Endereço inválido.");
    const bool local = url->host && (*url->host == "localhost" || *url->host == "127.0.0.1");
    if (!(url->esquema == "https" || (url->esquema == "http" && local))) {
        throw Erro("Use um endereço https:// (http só para teste no próprio computador).");
    }
    const std::string origem = serializar_origem(*url);
    alterar_config([&](Config& config) { config.servidor = origem; });
    return Json(origem);
}

}  // namespace quintara
