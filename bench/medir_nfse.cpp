// The NFS-e client's own work, timed against the stand-in national API: packing a DPS-sized
// document (and unpacking it), making the client (the key checked against the certificate), a
// look-up on a new client (TCP, the TLS handshake with the client certificate, one GET) against a
// look-up on a connection already open, and the difference, which is about the handshake; then,
// with the stand-in platform's address, N whole issues (`nfse_emitir`: invoice data, the stored
// certificate checked, look-up, DPS built, signed and packed, POST, report) with their wall time
// and the process's CPU time, which is the program's own work (both stand-ins are other
// processes). Not a test.
//
//   medir-nfse BASE PKI [N [PLATAFORMA]]     (bench/nfse.sh starts the stand-ins and runs it)

#include "cofre/config.hpp"
#include "comum/cliente_http.hpp"
#include "conta/sessao.hpp"
#include "nfse/assinatura.hpp"
#include "nfse/certificado_guardado.hpp"
#include "nfse/cliente_nfse.hpp"
#include "nfse/dados_dps.hpp"
#include "nfse/dps.hpp"
#include "nfse/emissao.hpp"
#include "nfse/empacotamento.hpp"
#include "nfse/enderecos_nacionais.hpp"
#include "nfse/identificacao_dps.hpp"
#include "sistema/credenciais.hpp"
#include "sistema/servicos.hpp"

#include <openssl/pem.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

using namespace quintara;

namespace {

using Relogio = std::chrono::steady_clock;

// Milliseconds since inicio on the steady clock, kept as a double so that per-repeat averages keep
// their fractions.
double ms_desde(Relogio::time_point inicio) {
    return std::chrono::duration<double, std::milli>(Relogio::now() - inicio).count();
}

// Reads one PEM object with the OpenSSL reader it is given (PEM_read_PrivateKey or PEM_read_X509
// in main). A missing or unparsable file ends the process with status 1 instead of returning null,
// so callers never check the result. The caller owns the returned object and must free it.
template <class T>
T* ler_pem(const std::filesystem::path& arquivo, T* (*ler)(FILE*, T**, pem_password_cb*, void*)) {
    FILE* f = std::fopen(arquivo.c_str(), "r");
    T* lido = f ? ler(f, nullptr, nullptr, nullptr) : nullptr;
    if (f) std::fclose(f);
    if (!lido) {
        std::cerr << "ilegível: " << arquivo << "\n";
        std::exit(1);
    }
    return lido;
}

// A document of the size and shape of a signed DPS (about 3 KB).
std::string documento_de_exemplo() {
    // Thirty repeated fields plus 1400 'A' characters in Signature give the document its size.
    // Only the packing and unpacking timings in main read it.
    std::string xml = "<DPS xmlns=\"http://www.sped.fazenda.gov.br/nfse\" versao=\"1.01\"><infDPS Id=\"DPS2304400"
                      "21234567800019500001000000000000042\">";
    for (int i = 0; i < 30; ++i) xml += "<campo" + std::to_string(i) + ">Sessão de psicoterapia 2026-03-10</campo>";
    xml += "</infDPS><Signature>" + std::string(1400, 'A') + "</Signature></DPS>";
    return xml;
}

// Unwraps the variant from criar_cliente_nfse. The string alternative is the error text, which is
// printed before exiting with 1; otherwise the client is moved out.
ClienteNfse novo_cliente(EVP_PKEY* chave, const std::vector<X509*>& cadeia) {
    auto criado = criar_cliente_nfse(chave, cadeia);
    if (auto* erro = std::get_if<std::string>(&criado)) {
        std::cerr << *erro << "\n";
        std::exit(1);
    }
    return std::move(std::get<ClienteNfse>(criado));
}

void consultar(ClienteNfse& cliente) {
    // Every call makes the same look-up. An error alternative ends the run, so a failed look-up
    // never enters the averages.
    const auto resultado = cliente.consultar_dps(2, "DPS230440021234567800019500001000000000000042");
    if (const auto* erro = std::get_if<std::string>(&resultado)) {
        std::cerr << *erro << "\n";
        std::exit(1);
    }
}

// User plus system CPU of this process only (RUSAGE_SELF), in milliseconds, so work done by other
// processes is not counted. For example, 1 s plus 250000 µs of user time gives 1250.
double cpu_ms() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0; };
    return ms(uso.ru_utime) + ms(uso.ru_stime);
}

// One control request to the stand-in platform.
void controlar_plataforma(const std::string& plataforma, const std::string& rota, const Json& corpo) {
    // A fresh client with default options on each call. Any status other than 200 exits, so no
    // emission is timed against a platform that refused its setup.
    ClienteHttp http(OpcoesHttp{});
    const RespostaRemota resposta = http.enviar(PedidoHttp{.metodo = "POST",
                                                           .url = plataforma + "/__controle/" + rota,
                                                           .cabecalhos = {{"content-type", "application/json"}},
                                                           .corpo = corpo.dump()});
    if (resposta.status != 200) {
        std::cerr << "a plataforma falsa recusou /__controle/" << rota << "\n";
        std::exit(1);
    }
}

// Invoice input shared by ler_dados_dps and the platform's control route. Only ndps changes
// between calls.
Json dados_da_nota(int ndps) {
    return Json{{"nfse_id", "0b7c6a52-7d1e-4f55-9a3e-2f6c1d8e9b10"},
                {"ambiente", 2},
                {"serie", "1"},
                {"ndps", std::to_string(ndps)},
                {"competencia", "2026-03-10"},
                {"prestador",
                 {{"cnpj", "12345678000195"}, {"inscricao_municipal", nullptr}, {"municipio_ibge", "2304400"},
                  {"op_simples", 3}}},
                {"tomador", {{"cpf", "12345678909"}, {"nome", "Maria da Silva"}}},
                {"servico", {{"cod_trib_nacional", "041601"}, {"descricao", "Sessão de psicoterapia"}}},
                {"valores", {{"valor", 150}, {"aliquota_simples", 6}}}};
}

// The whole command N times, each on a charge of its own, and its parts that run in this process.
void medir_emissao(const std::string& plataforma, const std::filesystem::path& pki, int n) {
    // XDG_CONFIG_HOME points at an emptied temporary folder before the config is saved, so
    // salvar_config writes there rather than into the user's own settings.
    Servicos servicos;
    servicos.credenciais = &credenciais_do_sistema();
    instalar_servicos(servicos);
    const std::filesystem::path pasta = std::filesystem::temp_directory_path() / "medir-nfse";
    std::filesystem::remove_all(pasta);
    ::setenv("XDG_CONFIG_HOME", pasta.c_str(), 1);
    Config config;
    config.servidor = plataforma;
    salvar_config(config);
    // The platform is given the token "medir", and the same string is stored as this client's
    // session credential, so the timed emissions are authenticated.
    controlar_plataforma(plataforma, "sessao", Json{{"token", "medir"}});
    abrir_credencial_sessao(plataforma).gravar("medir");
    guardar_certificado(pki / "cliente.pfx", pasta_dados_aplicativo(), "senha-de-teste");

    std::vector<std::string> cobrancas;
    Json dps = Json::object();
    // Each charge id carries i in its last 12 digits; i = 7 gives
    // c0b2a3d4-0000-4000-8000-000000000007. That is 36 characters plus the terminator, which fits
    // id[37]. ndps is 1000 + i + (seconds % 100000) * 1000, so numbers differ within a run and
    // also depend on the second the run started.
    for (int i = 0; i < n; ++i) {
        char id[37];
        std::snprintf(id, sizeof id, "c0b2a3d4-0000-4000-8000-%012d", i);
        cobrancas.emplace_back(id);
        dps[id] = dados_da_nota(1000 + i + static_cast<int>(std::time(nullptr) % 100000) * 1000);
    }
    // All n invoices are registered with the platform in one request, keyed by charge id, before
    // anything is timed.
    controlar_plataforma(plataforma, "nfse", Json{{"dps", dps}});

    const Cabecalhos sem;
    double parede = 0, cpu = 0;
    // The clocks are read only around nfse_emitir. Wall time includes waiting on the other
    // processes, while the CPU difference is this process's own work. A failed issue exits, so the
    // sums cover only complete successes.
    for (const std::string& cobranca : cobrancas) {
        const Corpo corpo = Json{{"cobranca", cobranca}};
        const double cpu_antes = cpu_ms();
        const auto inicio = Relogio::now();
        const Resposta resposta = nfse_emitir(Argumentos("nfse_emitir", corpo, sem));
        parede += ms_desde(inicio);
        cpu += cpu_ms() - cpu_antes;
        const Json* valor = std::get_if<Json>(&resposta);
        if (!valor || valor->at("ok") != true) {
            std::cerr << "a emissão falhou: " << (valor ? valor->dump() : std::get<Falha>(resposta).frase) << "\n";
            std::exit(1);
        }
    }

    // The parts that run in this process, on one invoice.
    const DadosDps dados = std::get<DadosDps>(ler_dados_dps(dados_da_nota(1)));
    auto inicio = Relogio::now();
    // Each stage is repeated n times and divided by n. The last result of one stage (xml,
    // assinada) feeds the next stage's loop.
    for (int i = 0; i < n; ++i) verificar_certificado_para_emitir(pasta_dados_aplicativo(), "12345678000195");
    const double certificado_ms = ms_desde(inicio) / n;
    // One more check outside the timer supplies the private key and chain for signing. front() of
    // the chain is the certificate passed to assinar_xml.
    const CertificadoA1 certificado = verificar_certificado_para_emitir(pasta_dados_aplicativo(), "12345678000195");
    inicio = Relogio::now();
    std::string xml;
    for (int i = 0; i < n; ++i) xml = montar_xml_dps(dados, data_hora_brasilia());
    const double montar = ms_desde(inicio) / n;
    inicio = Relogio::now();
    std::string assinada;
    for (int i = 0; i < n; ++i) {
        assinada = assinar_xml(xml, "infDPS", certificado.chave_privada.get(), certificado.certificados.front().get());
    }
    const double assinar = ms_desde(inicio) / n;
    inicio = Relogio::now();
    for (int i = 0; i < n; ++i) compactar_xml_base64(assinada);
    const double empacotar = ms_desde(inicio) / n;

    // Totals divided by n: with n = 200, 4000 ms of summed wall time prints 20.00.
    std::printf("whole nfse_emitir (platform data, certificate, look-up, DPS, signature, POST, report): "
                "%.2f ms wall, %.2f ms CPU of this process (goal for the program's own work: 20 ms)\n",
                parede / n, cpu / n);
    std::printf("  stored certificate read and checked (file, keyring, PKCS#12): %.2f ms\n", certificado_ms);
    std::printf("  DPS built: %.3f ms; signed: %.3f ms; packed: %.3f ms (%zu-byte signed DPS)\n", montar, assinar,
                empacotar, assinada.size());
    std::filesystem::remove_all(pasta);
}

}  // namespace

// Results print in the order they are measured: packing, client creation, then look-ups. The
// emission phase runs last, and only when a platform address is given.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "uso: medir-nfse BASE PKI [N [PLATAFORMA]]\n";
        return 2;
    }
    iniciar_http();
    const std::filesystem::path pki = argv[2];
    // 200 repeats by default; std::stoi throws on text that does not start with a number.
    const int n = argc > 3 ? std::stoi(argv[3]) : 200;
    usar_api_nacional_de_teste(argv[1], pki / "raiz.pem");
    // The key and the chain (client certificate, then intermediate) stay owned here and are freed
    // only after every client built from them is gone.
    EVP_PKEY* chave = ler_pem<EVP_PKEY>(pki / "cliente.key", PEM_read_PrivateKey);
    const std::vector<X509*> cadeia = {ler_pem<X509>(pki / "cliente.pem", PEM_read_X509),
                                       ler_pem<X509>(pki / "intermediaria.pem", PEM_read_X509)};

    const std::string xml = documento_de_exemplo();
    auto inicio = Relogio::now();
    std::string corpo;
    // The last packed body is kept, so the unpacking loop works on real packed output and its size
    // can be printed.
    for (int i = 0; i < n; ++i) corpo = compactar_xml_base64(xml);
    const double empacotar = ms_desde(inicio) / n;
    inicio = Relogio::now();
    for (int i = 0; i < n; ++i) descompactar_xml_base64(corpo);
    const double desempacotar = ms_desde(inicio) / n;

    inicio = Relogio::now();
    // Each client is built and destroyed inside the timed loop, so criar includes its destruction.
    for (int i = 0; i < n; ++i) novo_cliente(chave, cadeia);
    const double criar = ms_desde(inicio) / n;

    // Interleaved, so that the machine's load touches both alike.
    double primeira = 0, seguinte = 0;
    // This client makes one look-up before the loop, so its connection is already open. Inside the
    // loop, every look-up on a new client pays for TCP and the handshake, and that client's
    // creation falls outside the timer.
    ClienteNfse aberto = novo_cliente(chave, cadeia);
    consultar(aberto);
    for (int i = 0; i < n; ++i) {
        ClienteNfse cliente = novo_cliente(chave, cadeia);
        inicio = Relogio::now();
        consultar(cliente);
        primeira += ms_desde(inicio);
        inicio = Relogio::now();
        consultar(aberto);
        seguinte += ms_desde(inicio);
    }
    primeira /= n;
    seguinte /= n;

    std::printf("packing a %zu-byte document: %.3f ms (unpacking %.3f ms), body %zu bytes\n", xml.size(), empacotar,
                desempacotar, corpo.size());
    std::printf("making the client (key checked against the certificate): %.3f ms\n", criar);
    std::printf("look-up on a new client (TCP + TLS with the client certificate + GET): %.2f ms\n", primeira);
    std::printf("look-up on an open connection: %.2f ms; difference (about the handshake): %.2f ms\n", seguinte,
                primeira - seguinte);
    // Freed here because no client remains, and medir_emissao reads its certificate from the
    // stored copy, not from these objects.
    for (X509* certificado : cadeia) X509_free(certificado);
    EVP_PKEY_free(chave);
    // argv[4] is the platform's address; the same n sets the number of issues and of repeats per
    // stage.
    if (argc > 4) medir_emissao(argv[4], pki, n);
    return 0;
}
