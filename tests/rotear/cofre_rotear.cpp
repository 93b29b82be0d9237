// cofre-rotear: sends commands through the real access check and router, in one process, with
// the real operating-system services (credential store, desktop trash, file manager) except
// windows and dialogs.
//
//   cofre-rotear [--janela LABEL] COMMAND [ARGS_JSON]
//       one command from window LABEL (default "main"): the reply as JSON on stdout (raw bytes
//       for the file readers) and exit 0, or the error sentence on stderr and exit 1.
//   cofre-rotear --linhas
//       one request per line on stdin, {"janela", "comando", "args"} or, for a raw body,
//       {"janela", "comando", "corpo": base64, "cabecalhos": {...}}; one reply line each:
//       {"ok": value}, {"bytes": base64} or {"erro": sentence}. State (the vault key) is kept
//       between lines.
//
// Windows and dialogs are stand-ins: a folder dialog answers with $COFRE_ROTEAR_PASTA (a cancel
// when unset), an open-files dialog with the lines of $COFRE_ROTEAR_ARQUIVOS, one path each (a
// cancel when unset), an open-file dialog with $COFRE_ROTEAR_ARQUIVOS too (a cancel when unset,
// a failure unless it holds exactly one path), a save dialog with $COFRE_ROTEAR_SALVAR (a cancel when unset), and each
// dialog's title (with an open-files dialog's filter; an open-file dialog's filter; a save
// dialog's proposed name) is appended
// to the file $COFRE_ROTEAR_REGISTRO when set.
// The open windows are the labels listed in $COFRE_ROTEAR_JANELAS (separated by ","), plus those
// opened meanwhile; each request to open or close one is appended to the same file.
// Web addresses open with the system's real opener (GIO), so a test registers its own stand-in
// browser as the desktop's handler of http. The platform time-outs may be shortened, in
// milliseconds: $COFRE_ROTEAR_PRAZO_PEDIDO (one request), $COFRE_ROTEAR_PRAZO_ENTRAR (the wait
// for the browser), $COFRE_ROTEAR_PRAZO_LEITURA (one local connection's request head), and the
// national NFS-e API's, $COFRE_ROTEAR_PRAZO_NACIONAL (one request). As under the program's
// --automacao, $COFRE_AUTOMACAO_NFSE_BASE replaces both national base addresses by a stand-in's
// and $COFRE_AUTOMACAO_NFSE_CA names a PEM root trusted for it besides the system's.

#include "comum/base64.hpp"
#include "comum/cliente_http.hpp"
#include "comum/json.hpp"
#include "comum/prazos.hpp"
#include "lib/aplicacao.hpp"
#include "lib/despacho.hpp"
#include "nfse/enderecos_nacionais.hpp"
#include "sistema/credenciais.hpp"
#include "sistema/dialogos.hpp"
#include "sistema/gerenciador_de_arquivos.hpp"
#include "sistema/janelas.hpp"
#include "sistema/lixeira.hpp"
#include "sistema/navegador_gio.hpp"
#include "sistema/servicos.hpp"

#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <mutex>
#include <sstream>
#include <future>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>

using namespace quintara;

namespace {

void registrar(const std::string& linha) {
    if (const char* registro = std::getenv("COFRE_ROTEAR_REGISTRO")) {
        std::ofstream(registro, std::ios::app) << linha << "\n";
    }
}

class DialogosDeTeste final : public Dialogos {
public:
    std::optional<std::filesystem::path> escolher_pasta(std::string_view, const std::string& titulo) override {
        registrar("escolher_pasta: " + titulo);
        const char* pasta = std::getenv("COFRE_ROTEAR_PASTA");
        if (!pasta) return std::nullopt;
        return std::filesystem::path(pasta);
    }

    std::optional<std::filesystem::path> salvar_arquivo(std::string_view, const std::string& nome) override {
        registrar("salvar_arquivo: " + nome);
        const char* arquivo = std::getenv("COFRE_ROTEAR_SALVAR");
        if (!arquivo) return std::nullopt;
        return std::filesystem::path(arquivo);
    }

    std::optional<std::filesystem::path> abrir_arquivo(std::string_view, const FiltroDeArquivos& filtro) override {
        std::string linha = "abrir_arquivo: " + filtro.nome + ":";
        for (const std::string& extensao : filtro.extensoes) linha += " " + padrao_sem_caixa(extensao);
        registrar(linha);
        const char* arquivo = std::getenv("COFRE_ROTEAR_ARQUIVOS");
        if (!arquivo) return std::nullopt;
        const std::string_view caminho(arquivo);
        if (caminho.empty() || caminho.find('\n') != std::string_view::npos) {
            throw std::runtime_error("COFRE_ROTEAR_ARQUIVOS must hold one path for an open-file dialog");
        }
        return std::filesystem::path(caminho);
    }

    std::optional<std::vector<ArquivoEscolhido>> escolher_arquivos(std::string_view, const std::string& titulo,
                                                                   const FiltroDeArquivos& filtro) override {
        std::string linha = "escolher_arquivos: " + titulo + " | " + filtro.nome + ":";
        for (const std::string& extensao : filtro.extensoes) linha += " " + padrao_sem_caixa(extensao);
        registrar(linha);
        const char* arquivos = std::getenv("COFRE_ROTEAR_ARQUIVOS");
        if (!arquivos) return std::nullopt;
        std::vector<ArquivoEscolhido> escolhidos;
        std::istringstream linhas(arquivos);
        for (std::string caminho; std::getline(linhas, caminho);) {
            if (!caminho.empty()) escolhidos.push_back({.caminho = caminho, .erro = {}});
        }
        return escolhidos;
    }
};

Resposta enviar(const ListasDeAcesso& listas, std::string janela, std::string comando, Corpo corpo,
                Cabecalhos cabecalhos) {
    auto promessa = std::make_shared<std::promise<Resposta>>();
    std::future<Resposta> resposta = promessa->get_future();
    Requisicao requisicao{.comando = std::move(comando),
                          .corpo = std::move(corpo),
                          .cabecalhos = std::move(cabecalhos),
                          .janela = std::move(janela),
                          .responder = Respondedor([promessa](Resposta r) { promessa->set_value(std::move(r)); })};
    despachar_comando(listas, std::move(requisicao), true);
    return resposta.get();
}

Json resposta_em_linha(const Resposta& resposta) {
    Json linha = Json::object();
    if (const auto* valor = std::get_if<Json>(&resposta)) {
        linha["ok"] = *valor;
    } else if (const auto* bytes = std::get_if<Bytes>(&resposta)) {
        linha["bytes"] = codificar_base64(*bytes);
    } else {
        linha["erro"] = std::get<Falha>(resposta).frase;
    }
    return linha;
}

// One request line; a malformed line is answered with an error line, and the loop goes on.
Json atender_linha(const ListasDeAcesso& listas, const std::string& texto) {
    // The arguments sit one level inside the line.
    const auto linha = ler_json_estrito(texto, PROFUNDIDADE_DOS_ARGUMENTOS + 1);
    if (!linha || !linha->is_object() || !linha->contains("comando") || !(*linha)["comando"].is_string()) {
        return Json{{"erro", "linha inválida: esperava um objeto JSON com \"comando\""}};
    }
    const std::string janela = linha->value("janela", std::string("main"));
    Corpo corpo = linha->value("args", Json::object());
    Cabecalhos cabecalhos;
    if (linha->contains("corpo")) {
        const auto bytes = decodificar_base64((*linha)["corpo"].get<std::string>());
        if (!bytes) return Json{{"erro", "linha inválida: \"corpo\" não é base64"}};
        corpo = *bytes;
        const Json cabecalhos_da_linha = linha->value("cabecalhos", Json::object());
        for (const auto& [nome, valor] : cabecalhos_da_linha.items()) {
            cabecalhos[nome] = valor.get<std::string>();
        }
    }
    return resposta_em_linha(enviar(listas, janela, (*linha)["comando"], std::move(corpo), std::move(cabecalhos)));
}

int uso() {
    std::cerr << "uso: cofre-rotear [--janela RÓTULO] COMANDO [ARGS_JSON] | cofre-rotear --linhas\n";
    return 2;
}

class JanelasDeTeste final : public Janelas {
public:
    JanelasDeTeste() {
        std::istringstream lista(std::getenv("COFRE_ROTEAR_JANELAS") ? std::getenv("COFRE_ROTEAR_JANELAS") : "");
        for (std::string rotulo; std::getline(lista, rotulo, ',');) {
            if (!rotulo.empty()) rotulos_.push_back(rotulo);
        }
    }
    std::vector<std::string> rotulos() override {
        std::lock_guard trava(trava_);
        return rotulos_;
    }
    void abrir(const DescricaoJanela& descricao) override {
        std::lock_guard trava(trava_);
        registrar("abrir: " + descricao.rotulo);
        rotulos_.push_back(descricao.rotulo);
    }
    void restaurar(std::string_view rotulo) override { exigir(rotulo); }
    void focar(std::string_view rotulo) override { exigir(rotulo); }
    void fechar(std::string_view rotulo) override {
        std::lock_guard trava(trava_);
        registrar("fechar: " + std::string(rotulo));
        std::erase(rotulos_, rotulo);
    }

private:
    void exigir(std::string_view rotulo) {
        std::lock_guard trava(trava_);
        if (std::find(rotulos_.begin(), rotulos_.end(), rotulo) == rotulos_.end()) {
            throw std::runtime_error("window `" + std::string(rotulo) + "` not found");
        }
    }
    std::mutex trava_;
    std::vector<std::string> rotulos_;
};

void encurtar_prazos() {
    Prazos novos = prazos();
    auto ler = [](const char* nome, std::chrono::milliseconds& prazo) {
        if (const char* valor = std::getenv(nome)) prazo = std::chrono::milliseconds(std::stol(valor));
    };
    ler("COFRE_ROTEAR_PRAZO_PEDIDO", novos.pedido_painel);
    ler("COFRE_ROTEAR_PRAZO_ENTRAR", novos.retorno_navegador);
    ler("COFRE_ROTEAR_PRAZO_LEITURA", novos.leitura_retorno);
    ler("COFRE_ROTEAR_PRAZO_NACIONAL", novos.pedido_nacional);
    trocar_prazos(novos);
}

}  // namespace

int main(int argc, char** argv) {
    iniciar_http();  // before any thread starts
    encurtar_prazos();
    if (const char* base = std::getenv("COFRE_AUTOMACAO_NFSE_BASE"); base && *base) {
        const char* raiz = std::getenv("COFRE_AUTOMACAO_NFSE_CA");
        usar_api_nacional_de_teste(base, raiz && *raiz ? std::optional<std::filesystem::path>(raiz) : std::nullopt);
    }
    DialogosDeTeste dialogos;
    JanelasDeTeste janelas;
    Servicos servicos;
    servicos.credenciais = &credenciais_do_sistema();
    servicos.dialogos = &dialogos;
    servicos.janelas = &janelas;
    servicos.lixeira = &lixeira_do_sistema();
    servicos.gerenciador_de_arquivos = &gerenciador_de_arquivos_do_sistema();
    servicos.navegador = &navegador_do_sistema();
    instalar_servicos(servicos);
    const ContextoAplicacao contexto = montar_contexto();

    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--linhas") {
        std::string texto;
        while (std::getline(std::cin, texto)) {
            if (texto.empty()) continue;
            Json resposta;
            try {
                resposta = atender_linha(contexto.acesso, texto);
            } catch (const std::exception& falha) {
                resposta = Json{{"erro", std::string("linha inválida: ") + falha.what()}};
            }
            std::cout << resposta.dump() << std::endl;
        }
        return 0;
    }

    std::string janela = "main";
    if (args.size() >= 2 && args[0] == "--janela") {
        janela = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty() || args.size() > 2) return uso();
    Json argumentos = Json::object();
    if (args.size() == 2) {
        const auto lidos = ler_json_estrito(args[1], PROFUNDIDADE_DOS_ARGUMENTOS);
        if (!lidos) {
            std::cerr << "ARGS_JSON não é JSON válido.\n";
            return 2;
        }
        argumentos = *lidos;
    }
    const Resposta resposta = enviar(contexto.acesso, janela, args[0], argumentos, {});
    if (const auto* valor = std::get_if<Json>(&resposta)) {
        std::cout << valor->dump() << "\n";
        return 0;
    }
    if (const auto* bytes = std::get_if<Bytes>(&resposta)) {
        std::cout.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
        return 0;
    }
    std::cerr << std::get<Falha>(resposta).frase << "\n";
    return 1;
}
