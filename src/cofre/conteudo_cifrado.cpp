#include "cofre/conteudo_cifrado.hpp"

#include "cofre/caminhos.hpp"
#include "cofre/senha_do_cofre.hpp"
#include "cofre/trava_de_escrita.hpp"
#include "comum/arquivo.hpp"
#include "comum/erro.hpp"
#include "cripto/arquivo_cifrado.hpp"

#include <atomic>

namespace quintara {

namespace {

std::atomic<Selagem> SELAGEM{nullptr};

std::string selar(const Chave& chave, std::string_view texto) {
    const Selagem trocada = SELAGEM.load();
    return trocada ? trocada(chave, texto) : cifrar_conteudo(chave, texto);
}

}  // namespace

void trocar_selagem(Selagem selagem) {
    SELAGEM.store(selagem);
}

std::uint64_t cifrar_arquivos_cofre(const std::filesystem::path& pasta_cofre, const Chave& chave) {
    std::uint64_t cifrados = 0;
    for (const std::filesystem::path& caminho : listar_arquivos_cofre(pasta_cofre)) {
        // Held from the read to the replacement: a save in between would otherwise be
        // overwritten by the sealing of what it replaced.
        const auto trava = travar_escritas_do_cofre();
        const std::string bytes = ler_arquivo_inteiro(caminho);
        if (tem_forma_cifrada(bytes)) continue;
        const std::string selado = selar(chave, bytes);
        if (decifrar_conteudo(chave, selado) != bytes) {
            throw Erro("Conferência falhou em " + obter_caminho_relativo(pasta_cofre, caminho) + "; nada foi perdido.");
        }
        if (!cofre_tem_senha(pasta_cofre)) throw Erro("Arquivo da senha do cofre não encontrado.");
        gravar_atomico(caminho, selado);
        ++cifrados;
    }
    return cifrados;
}

void decifrar_arquivos_cofre(const std::filesystem::path& pasta_cofre, const Chave& chave) {
    for (const std::filesystem::path& caminho : listar_arquivos_cofre(pasta_cofre)) {
        const auto trava = travar_escritas_do_cofre();
        const std::string bytes = ler_arquivo_inteiro(caminho);
        if (!tem_forma_cifrada(bytes)) continue;
        std::string aberto;
        try {
            aberto = decifrar_conteudo(chave, bytes);
        } catch (const Erro& erro) {
            throw Erro(std::string(erro.what()) + " (" + obter_caminho_relativo(pasta_cofre, caminho) + ")");
        }
        gravar_atomico(caminho, aberto);
    }
}

}  // namespace quintara
