/*
 * Keeps the company's A1 certificate as two halves, a PKCS#12 file copy in a folder and its
 * password in the system credential store, and opens them together on demand. carregar_certificado
 * is the shared path: read the copy, then the password, then open both with abrir_pfx.
 * consultar_certificado and verificar_certificado_para_emitir build on it. guardar_certificado
 * opens the chosen file before writing anything and writes the copy before the password;
 * esquecer_certificado removes the copy before the password.
 */
#include "nfse/certificado_guardado.hpp"

#include "comum/arquivo.hpp"
#include "comum/erro.hpp"
#include "comum/identidade.hpp"
#include "sistema/credenciais.hpp"
#include "sistema/pastas.hpp"
#include "sistema/servicos.hpp"

#include <chrono>
#include <system_error>

namespace quintara {

namespace {

// An application identifier "app" gives the service "app.nfse".
std::string servico_da_senha() {
    return identidade().identificador + ".nfse";
}

CertificadoA1 aberto_ou_erro(std::variant<CertificadoA1, std::string> aberto) {
    if (auto* frase = std::get_if<std::string>(&aberto)) throw Erro(*frase);
    return std::move(std::get<CertificadoA1>(aberto));
}

// Keeps ASCII digits only: "11.222.333/0001-81" gives "11222333000181".
std::string so_digitos(std::string_view texto) {
    std::string digitos;
    for (const char c : texto) {
        if (c >= '0' && c <= '9') digitos += c;
    }
    return digitos;
}

}  // namespace

std::filesystem::path pasta_dados_aplicativo() {
    return pasta_de_configuracao_do_usuario() / identidade().identificador;
}

std::optional<std::string> SenhaCertificado::ler() {
    return loja_.ler(servico_da_senha(), std::string(USUARIO_SENHA_CERTIFICADO));
}

void SenhaCertificado::gravar(const std::string& senha) {
    loja_.gravar(servico_da_senha(), std::string(USUARIO_SENHA_CERTIFICADO), senha);
}

void SenhaCertificado::apagar() {
    loja_.apagar(servico_da_senha(), std::string(USUARIO_SENHA_CERTIFICADO));
}

SenhaCertificado entrada_senha_certificado() {
    if (!servicos().credenciais) throw Erro("O armazenamento de senhas do sistema não está disponível.");
    return SenhaCertificado(*servicos().credenciais);
}

std::optional<CertificadoA1> carregar_certificado(const std::filesystem::path& pasta) {
    std::string bytes;
    try {
        bytes = ler_arquivo_inteiro(pasta / NOME_CERTIFICADO_GUARDADO);
    } catch (const Erro&) {
        return std::nullopt;  // no copy, or none that can be read: no certificate
    }
    // The store is reached only once a copy exists. Without a copy the result is nullopt even when
    // the system offers no credential store.
    const std::optional<std::string> senha = entrada_senha_certificado().ler();
    if (!senha) return std::nullopt;
    // A password that does not open the copy throws with abrir_pfx's sentence instead of returning
    // nullopt.
    return aberto_ou_erro(abrir_pfx(bytes, *senha));
}

std::optional<ResumoCertificado> consultar_certificado(const std::filesystem::path& pasta) {
    const std::optional<CertificadoA1> certificado = carregar_certificado(pasta);
    if (!certificado) return std::nullopt;
    return resumir(*certificado);
}

ResumoCertificado guardar_certificado(const std::filesystem::path& escolhido, const std::filesystem::path& pasta,
                                      const std::string& senha) {
    const std::string bytes = ler_arquivo_inteiro(escolhido);
    const ResumoCertificado resumo = resumir(aberto_ou_erro(abrir_pfx(bytes, senha)));

    std::error_code erro;
    // The error_code form lets a failure be reported together with the folder's path.
    std::filesystem::create_directories(pasta, erro);
    if (erro) throw erro_do_sistema(erro.value(), pasta);
    // The temporary file is created with mode 0600 and keeps it through the rename.
    gravar_atomico(pasta / NOME_CERTIFICADO_GUARDADO, bytes);

    SenhaCertificado entrada = entrada_senha_certificado();
    try {
        entrada.gravar(senha);
    } catch (const std::exception& falha) {
        // The store's own text follows the sentence, so the user sees why it failed.
        throw Erro(std::string("Não consegui guardar a senha no sistema: ") + falha.what());
    }
    return resumo;
}

void esquecer_certificado(const std::filesystem::path& pasta) {
    const std::filesystem::path copia = pasta / NOME_CERTIFICADO_GUARDADO;
    std::error_code ignorado;
    // A missing copy or a failed removal is ignored here.
    std::filesystem::remove(copia, ignorado);
    // A store interrupted by a crash may have left the key's bytes in the temporary file.
    try {
        apagar_temporario_largado(caminho_temporario(copia));
    } catch (const Erro&) {
    }
    // This runs after the copy is gone, so a store failure that throws here leaves no copy behind.
    entrada_senha_certificado().apagar();
}

CertificadoA1 verificar_certificado_para_emitir(const std::filesystem::path& pasta, const std::string& cnpj_empresa,
                                                std::string_view hoje) {
    std::optional<CertificadoA1> certificado = carregar_certificado(pasta);
    if (!certificado) throw Erro(std::string(SEM_CERTIFICADO));
    // The dates are compared as text, which orders like dates when both are zero-padded
    // "YYYY-MM-DD". A certificate whose validade equals `hoje` still passes.
    if (certificado->validade < hoje) throw Erro(std::string(CERTIFICADO_VENCIDO));
    // A certificate that reveals no CNPJ skips this check.
    if (certificado->cnpj && *certificado->cnpj != so_digitos(cnpj_empresa)) {
        throw Erro(std::string(CERTIFICADO_DE_OUTRO_CNPJ));
    }
    return std::move(*certificado);
}

CertificadoA1 verificar_certificado_para_emitir(const std::filesystem::path& pasta, const std::string& cnpj_empresa) {
    return verificar_certificado_para_emitir(pasta, cnpj_empresa, hoje_em_utc());
}

std::string hoje_em_utc() {
    // Flooring system_clock to whole days gives the day in UTC, not in local time.
    const std::chrono::year_month_day data{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
    const int ano = static_cast<int>(data.year());
    const unsigned mes = static_cast<unsigned>(data.month()), dia = static_cast<unsigned>(data.day());
    std::string texto = std::to_string(ano);
    // Pads the year to four digits, so a three-digit year gains one leading zero. Month and day
    // are padded to two below, so month 3 gives "-03".
    texto.insert(0, texto.size() < 4 ? 4 - texto.size() : 0, '0');
    texto += mes < 10 ? "-0" : "-";
    texto += std::to_string(mes);
    texto += dia < 10 ? "-0" : "-";
    texto += std::to_string(dia);
    return texto;
}

}  // namespace quintara
