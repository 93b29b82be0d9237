// cofre-cripto: lets a test outside this code make and use password files and vault files
// through the core's own functions. Built for the tests only, never installed. Secrets come on
// standard input, never as arguments.
//
//   cofre-cripto proteger PASTA              stdin: password. Writes the password file; prints the code.
//   cofre-cripto proteger-fixo PASTA         the same, with the random bytes 0, 1, 2, …
//   cofre-cripto gravar PASTA CAMINHO        stdin: password line, then the bytes to store.
//   cofre-cripto ler PASTA CAMINHO           stdin: password. Prints the file's plain bytes.
//   cofre-cripto ler-codigo PASTA CAMINHO    stdin: recovery code. Prints the file's plain bytes.
//   cofre-cripto trocar-senha PASTA          stdin: current password line, new password line.
//   cofre-cripto salvar PASTA CAMINHO        stdin: password line, then the text. Saves it as the
//                                            editor does (CAMINHO vault-relative), versions included.
//
// Failures print the error sentence on stderr and exit 1.

#include "cripto/fonte_fixa.hpp"

#include "cofre/arquivos.hpp"
#include "comum/base64.hpp"
#include "comum/erro.hpp"
#include "cripto/cabecalho.hpp"
#include "cripto/codigo_recuperacao.hpp"
#include "cripto/senha.hpp"
#include "pagina/documentos.hpp"

#include <iostream>
#include <iterator>
#include <memory>
#include <string>

using namespace quintara;

namespace {

std::string linha() {
    std::string texto;
    std::getline(std::cin, texto);
    return texto;
}

std::string resto() {
    return std::string(std::istreambuf_iterator<char>(std::cin), {});
}

Chave chave_pelo_codigo(const std::filesystem::path& pasta, std::string_view codigo) {
    const Cabecalho cabecalho = ler_cabecalho(pasta);
    const auto sal = decodificar_base64(cabecalho.sal_recuperacao);
    if (!sal) throw Erro("Sal em base64 inválido no arquivo da senha do cofre.");
    const Chave derivada = derivar_chave(normalizar_codigo(codigo), *sal, cabecalho.kdf);
    auto dados = decifrar_chave_dados(derivada, cabecalho.chave_pela_recuperacao);
    if (!dados) throw Erro("Código de recuperação incorreto.");
    return *dados;
}

int executar(int argc, char** argv) {
    const std::string comando = argc > 1 ? argv[1] : "";
    const std::filesystem::path pasta = argc > 2 ? argv[2] : "";
    const std::filesystem::path caminho = argc > 3 ? pasta / argv[3] : pasta;
    if (comando == "proteger" || comando == "proteger-fixo") {
        std::unique_ptr<teste::FonteFixa> fonte;
        if (comando == "proteger-fixo") fonte = std::make_unique<teste::FonteFixa>();
        const NovaProtecao protecao = nova_protecao(linha());
        gravar_cabecalho(pasta, protecao.cabecalho);
        std::cout << protecao.codigo << "\n";
    } else if (comando == "gravar") {
        definir_chave_sessao(conferir_senha(pasta, linha()));
        gravar_arquivo_cofre(pasta, caminho, resto());
    } else if (comando == "ler") {
        definir_chave_sessao(conferir_senha(pasta, linha()));
        std::cout << ler_arquivo_cofre(pasta, caminho);
    } else if (comando == "ler-codigo") {
        definir_chave_sessao(chave_pelo_codigo(pasta, linha()));
        std::cout << ler_arquivo_cofre(pasta, caminho);
    } else if (comando == "salvar") {
        definir_chave_sessao(conferir_senha(pasta, linha()));
        salvar_documento(pasta, argc > 3 ? argv[3] : "", resto());
    } else if (comando == "trocar-senha") {
        const std::string atual = linha(), nova = linha();
        definir_nova_senha(pasta, conferir_senha(pasta, atual), nova);
    } else {
        std::cerr << "uso: cofre-cripto proteger|proteger-fixo|gravar|ler|ler-codigo|trocar-senha|salvar PASTA [CAMINHO]\n";
        return 2;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const int codigo = executar(argc, argv);
        limpar_chave_sessao();
        return codigo;
    } catch (const Erro& erro) {
        limpar_chave_sessao();
        std::cerr << erro.what() << "\n";
        return 1;
    }
}
