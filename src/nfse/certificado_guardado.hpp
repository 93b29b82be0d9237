#pragma once
// The company's stored A1 certificate: a byte-for-byte copy of the chosen file,
// "nfse-certificado.pfx" in the application data folder, and its password in the system's
// credential store. Only both halves together count as a certificate. Nothing is cached: every
// operation reads both afresh. The operations block (files, the store, PKCS#12 decryption) and
// run on the runtime's blocking threads.

#include "nfse/pfx.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quintara {

class Credenciais;

inline constexpr std::string_view NOME_CERTIFICADO_GUARDADO = "nfse-certificado.pfx";
// The credential entry's user; its service is the application identifier followed by ".nfse".
inline constexpr std::string_view USUARIO_SENHA_CERTIFICADO = "certificado-a1";

// The per-user folder of the application's data (the one that holds "config.json"); not
// created here. Throws Erro when it cannot be found.
std::filesystem::path pasta_dados_aplicativo();

// The credential-store entry of the certificate password. Throws Erro with the store's own
// description on every failure of the store.
class SenhaCertificado {
public:
    explicit SenhaCertificado(Credenciais& loja) : loja_(loja) {}
    std::optional<std::string> ler();       // nullopt when there is no entry
    void gravar(const std::string& senha);  // stores or replaces it
    void apagar();                          // a missing entry is no failure

private:
    Credenciais& loja_;
};

// Throws Erro when the system offers no credential store.
SenhaCertificado entrada_senha_certificado();

// The stored certificate opened with the stored password; nullopt when either half is missing
// (an unreadable copy counts as missing). Throws Erro with the store's description or the
// sentence of abrir_pfx.
std::optional<CertificadoA1> carregar_certificado(const std::filesystem::path& pasta);

// Its summary, as carregar_certificado.
std::optional<ResumoCertificado> consultar_certificado(const std::filesystem::path& pasta);

// Stores the chosen file and its password, once the file has opened with that password (a
// wrong password or a wrong file changes nothing stored). The copy is written through a
// temporary file and a rename, readable by this user only, so that a crash never leaves half a
// private key in place of a working certificate. Throws Erro with the failure's sentence.
ResumoCertificado guardar_certificado(const std::filesystem::path& escolhido, const std::filesystem::path& pasta,
                                      const std::string& senha);

// Deletes the copy (every failure of that is ignored; without its password a copy no longer
// counts) and then the password. Throws Erro with the store's description.
void esquecer_certificado(const std::filesystem::path& pasta);

// The stored certificate, when there is one, it has not expired by `hoje` ("YYYY-MM-DD", UTC)
// and it does not name another company: a CNPJ the certificate reveals is compared with
// `cnpj_empresa` by their digits alone, so that "11.222.333/0001-81" is the company of
// "11222333000181". Throws Erro with the sentence of the first check that fails.
CertificadoA1 verificar_certificado_para_emitir(const std::filesystem::path& pasta, const std::string& cnpj_empresa,
                                                std::string_view hoje);
// The same, on today's date in UTC.
CertificadoA1 verificar_certificado_para_emitir(const std::filesystem::path& pasta, const std::string& cnpj_empresa);

// Today's date in UTC, "YYYY-MM-DD".
std::string hoje_em_utc();

inline constexpr std::string_view SEM_CERTIFICADO = "Escolha o certificado digital (A1) da empresa antes de emitir.";
inline constexpr std::string_view CERTIFICADO_VENCIDO = "O certificado digital venceu. Renove e escolha o novo.";
inline constexpr std::string_view CERTIFICADO_DE_OUTRO_CNPJ =
    "O certificado é de outro CNPJ, diferente do que está em Dados da empresa.";

}  // namespace quintara
