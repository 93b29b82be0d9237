#include "conta/retorno.hpp"

#include "comum/prazos.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <dirent.h>

#include <cstring>
#include <fstream>
#include <future>
#include <set>
#include <sstream>
#include <vector>

namespace quintara {
namespace {

using namespace std::chrono_literals;

const std::string PRONTO =
    "<h2 style='font-family:sans-serif'>Pronto! Pode voltar para o Ruzud Quintara e fechar esta aba.</h2>";
const std::string INVALIDO =
    "<h2 style='font-family:sans-serif'>Pedido inválido. Volte ao app e clique em Entrar de novo.</h2>";

// A connected socket to `host`:`porta`, or -1 when the connection is refused.
int conectar(std::uint16_t porta, const char* host = "127.0.0.1") {
    const int descritor = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_port = htons(porta);
    inet_pton(AF_INET, host, &endereco.sin_addr);
    if (connect(descritor, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0) {
        close(descritor);
        return -1;
    }
    return descritor;
}

// Sends a raw request and reads the answer to its end.
std::string pedir(std::uint16_t porta, const std::string& bruto) {
    const int descritor = conectar(porta);
    if (descritor < 0) return "(recusado)";
    send(descritor, bruto.data(), bruto.size(), MSG_NOSIGNAL);
    std::string resposta;
    char bloco[4096];
    for (ssize_t n; (n = recv(descritor, bloco, sizeof bloco, 0)) > 0;) resposta.append(bloco, static_cast<size_t>(n));
    close(descritor);
    return resposta;
}

// The addresses this process listens on at `porta`, read from the kernel's socket tables: another
// program on the machine may listen on the same port at another address, so a connection test
// could reach it instead of us.
std::vector<std::string> nossos_enderecos_ouvindo(std::uint16_t porta) {
    std::set<std::string> nossos;
    if (DIR* pasta = opendir("/proc/self/fd")) {
        while (const dirent* entrada = readdir(pasta)) {
            char alvo[64];
            const std::string ligacao = std::string("/proc/self/fd/") + entrada->d_name;
            const ssize_t n = readlink(ligacao.c_str(), alvo, sizeof alvo - 1);
            if (n <= 0) continue;
            const std::string texto(alvo, static_cast<size_t>(n));
            if (texto.starts_with("socket:[")) nossos.insert(texto.substr(8, texto.size() - 9));
        }
        closedir(pasta);
    }
    std::vector<std::string> enderecos;
    for (const auto& [tabela, familia] : {std::pair{"/proc/self/net/tcp", AF_INET}, {"/proc/self/net/tcp6", AF_INET6}}) {
        std::ifstream entrada(tabela);
        std::string linha;
        std::getline(entrada, linha);  // the column names
        while (std::getline(entrada, linha)) {
            std::istringstream campos(linha);
            std::string ordem, local, remoto, estado, filas, relogio, tentativas, dono, espera, inode;
            campos >> ordem >> local >> remoto >> estado >> filas >> relogio >> tentativas >> dono >> espera >> inode;
            const size_t dois_pontos = local.find(':');
            if (estado != "0A" || dois_pontos == std::string::npos || !nossos.contains(inode)) continue;
            if (std::stoul(local.substr(dois_pontos + 1), nullptr, 16) != porta) continue;
            // The kernel prints the address as 32-bit words in the machine's own order.
            unsigned char bytes[16];
            const std::string hexa = local.substr(0, dois_pontos);
            for (size_t palavra = 0; palavra * 8 < hexa.size(); palavra++) {
                const auto valor = static_cast<std::uint32_t>(std::stoul(hexa.substr(palavra * 8, 8), nullptr, 16));
                std::memcpy(bytes + palavra * 4, &valor, 4);
            }
            char texto[INET6_ADDRSTRLEN];
            inet_ntop(familia, bytes, texto, sizeof texto);
            enderecos.emplace_back(texto);
        }
    }
    return enderecos;
}

std::string get(const std::string& alvo) {
    return "GET " + alvo + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

std::string corpo_de(const std::string& resposta) {
    const size_t fim = resposta.find("\r\n\r\n");
    return fim == std::string::npos ? "" : resposta.substr(fim + 4);
}

class Retorno : public ::testing::Test {
protected:
    Retorno() : prazos_antes_(prazos()) {}
    ~Retorno() override { trocar_prazos(prazos_antes_); }

    void encurtar(std::chrono::milliseconds espera, std::chrono::milliseconds leitura = 10s) {
        Prazos novos = prazos();
        novos.retorno_navegador = espera;
        novos.leitura_retorno = leitura;
        trocar_prazos(novos);
    }

    // Starts the wait for `estado`; the outcome is the code or "erro: <sentence>".
    std::future<std::string> esperar(std::uint16_t& porta, const std::string& estado = "E1") {
        auto servidor = std::make_unique<ServidorRetorno>();
        porta = servidor->porta();
        return std::async(std::launch::async, [servidor = std::move(servidor), estado]() mutable {
            try {
                return aguardar_retorno_navegador(std::move(servidor), estado);
            } catch (const std::exception& falha) {
                return std::string("erro: ") + falha.what();
            }
        });
    }

private:
    Prazos prazos_antes_;
};

TEST_F(Retorno, AnswersEachRequestAndEndsOnTheCallback) {
    struct Caso {
        std::vector<std::string> antes;  // turned away with an empty 404, the wait goes on
        std::string alvo;
        std::string resultado;
        std::string pagina;
    } casos[] = {
        {{}, "/retorno?estado=E1&codigo=C9", "C9", PRONTO},
        {{"/", "/favicon.ico", "/RETORNO?estado=E1&codigo=x", "/retorno/?estado=E1&codigo=x", "/retorno2"},
         "/retorno?codigo=C1&estado=E1",
         "C1",
         PRONTO},
        {{}, "/retorno?estado=E2&codigo=C1", "erro: Resposta do navegador não confere. Tente de novo.", INVALIDO},
        {{}, "/retorno?codigo=C1", "erro: Resposta do navegador não confere. Tente de novo.", INVALIDO},
        {{}, "/retorno?estado=e1&codigo=C1", "erro: Resposta do navegador não confere. Tente de novo.", INVALIDO},
        {{}, "/retorno?estado=E1", "erro: Resposta sem código.", PRONTO},
        {{}, "/retorno?estado=E1&codigo=", "", PRONTO},
        {{}, "/retorno?estado=E1&estado=E2&codigo=A&codigo=B", "A", PRONTO},
        {{},
         "/retorno?estado=E2&estado=E1&codigo=A",
         "erro: Resposta do navegador não confere. Tente de novo.",
         INVALIDO},
        {{}, "/retorno?%65stado=%45%31&codigo=a+b%2Bc", "a b+c", PRONTO},
        // Bytes that are not UTF-8 arrive as U+FFFD, never as invalid text.
        {{}, "/retorno?estado=E1&codigo=%FF%C3x", "\xEF\xBF\xBD\xEF\xBF\xBDx", PRONTO},
    };
    for (const Caso& caso : casos) {
        std::uint16_t porta = 0;
        auto resultado = esperar(porta);
        for (const std::string& alvo : caso.antes) {
            const std::string resposta = pedir(porta, get(alvo));
            EXPECT_TRUE(resposta.starts_with("HTTP/1.1 404")) << alvo << ": " << resposta;
            EXPECT_EQ(corpo_de(resposta), "") << alvo;
        }
        const std::string resposta = pedir(porta, get(caso.alvo));
        EXPECT_TRUE(resposta.starts_with("HTTP/1.1 200")) << resposta;
        EXPECT_NE(resposta.find("\r\nContent-Type: text/html; charset=utf-8\r\n"), std::string::npos) << resposta;
        EXPECT_EQ(corpo_de(resposta), caso.pagina) << caso.alvo;
        EXPECT_EQ(resultado.get(), caso.resultado) << caso.alvo;
        // The attempt answers once: its listener is gone.
        EXPECT_EQ(conectar(porta), -1) << caso.alvo;
    }
}

// The program's own deadlines while the tables are read, however slowly: the callback ends the wait.
TEST_F(Retorno, ListensOnTheLoopbackAddressOnly) {
    std::uint16_t porta = 0;
    auto resultado = esperar(porta);
    EXPECT_EQ(nossos_enderecos_ouvindo(porta), std::vector<std::string>{"127.0.0.1"});
    EXPECT_EQ(corpo_de(pedir(porta, get("/retorno?estado=E1&codigo=OK"))), PRONTO);
    EXPECT_EQ(resultado.get(), "OK");
    EXPECT_EQ(conectar(porta), -1);
}

TEST_F(Retorno, AStuckClientNeitherBlocksTheCallbackNorOutlivesItsDeadline) {
    {
        // The program's own deadlines: the stuck client (ten seconds for its head) is still
        // there when the callback comes, however slowly the machine runs.
        std::uint16_t porta = 0;
        auto resultado = esperar(porta);
        const int parado = conectar(porta);
        send(parado, "GET /retorno?estado=E1", 22, MSG_NOSIGNAL);  // never finishes its head
        EXPECT_EQ(corpo_de(pedir(porta, get("/retorno?estado=E1&codigo=OK"))), PRONTO);
        EXPECT_EQ(resultado.get(), "OK");
        close(parado);
    }
    {
        // A stuck client is dropped at its own deadline; the attempt ends at its own, and its
        // listener goes. Only here are the deadlines short; what must come before them is the
        // listener's thread taking the connection and reading its five bytes.
        encurtar(5s, 1s);
        std::uint16_t porta = 0;
        auto resultado = esperar(porta);
        const int parado = conectar(porta);
        send(parado, "GET /", 5, MSG_NOSIGNAL);
        char lixo;
        EXPECT_EQ(recv(parado, &lixo, 1, 0), 0);  // closed by the server, without an answer
        close(parado);
        EXPECT_EQ(resultado.get(), "erro: O tempo para entrar acabou. Clique em Entrar de novo.");
        EXPECT_EQ(conectar(porta), -1);
    }
}

TEST_F(Retorno, TurnsAwayOversizedAndMalformedHeads) {
    std::uint16_t porta = 0;
    auto resultado = esperar(porta);
    const std::string longo =
        "GET /retorno?estado=E1&codigo=" + std::string(ServidorRetorno::LIMITE_DA_CABECA, 'a') + " HTTP/1.1\r\n\r\n";
    EXPECT_TRUE(pedir(porta, longo).starts_with("HTTP/1.1 431")) << "cap";
    EXPECT_TRUE(pedir(porta, "LIXO\r\n\r\n").starts_with("HTTP/1.1 400"));
    EXPECT_TRUE(pedir(porta, "POST /retorno?estado=E1&codigo=P HTTP/1.1\r\nContent-Length: 0\r\n\r\n")
                    .starts_with("HTTP/1.1 200"));
    EXPECT_EQ(resultado.get(), "P");  // whatever the method
}

TEST(LerParametroConsulta, DecodesBeforeComparingAndTakesTheFirst) {
    const auto url = analisar_url("http://127.0.0.1/r?a=1&b=%20x&a=2&c&d=&e+f=3&=vazio");
    EXPECT_EQ(ler_parametro_consulta(url, "a"), "1");
    EXPECT_EQ(ler_parametro_consulta(url, "b"), " x");
    EXPECT_EQ(ler_parametro_consulta(url, "c"), "");
    EXPECT_EQ(ler_parametro_consulta(url, "d"), "");
    EXPECT_EQ(ler_parametro_consulta(url, "e f"), "3");
    EXPECT_EQ(ler_parametro_consulta(url, ""), "vazio");
    EXPECT_EQ(ler_parametro_consulta(url, "A"), std::nullopt);
    EXPECT_EQ(ler_parametro_consulta(std::nullopt, "a"), std::nullopt);
    EXPECT_EQ(ler_parametro_consulta(analisar_url("http://h/r"), "a"), std::nullopt);
}

}  // namespace
}  // namespace quintara
