#include "nfse/pfx.hpp"

#include "comum/utf8.hpp"

#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/pkcs12.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <climits>
#include <ctime>
#include <memory>

namespace quintara {

namespace {

// The ICP-Brasil otherName that carries a legal entity's CNPJ.
constexpr std::string_view OID_CNPJ = "2.16.76.1.3.3";
// Safe contents nested deeper than this are taken for a damaged (or hostile) file.
constexpr int PROFUNDIDADE_MAXIMA = 8;

struct LiberarPkcs7s {
    void operator()(STACK_OF(PKCS7) * pilha) const noexcept { sk_PKCS7_pop_free(pilha, PKCS7_free); }
};
struct LiberarBolsas {
    void operator()(STACK_OF(PKCS12_SAFEBAG) * pilha) const noexcept {
        sk_PKCS12_SAFEBAG_pop_free(pilha, PKCS12_SAFEBAG_free);
    }
};
using Pkcs12 = std::unique_ptr<PKCS12, LiberarOpenssl<PKCS12_free>>;
using Pkcs7s = std::unique_ptr<STACK_OF(PKCS7), LiberarPkcs7s>;
using Bolsas = std::unique_ptr<STACK_OF(PKCS12_SAFEBAG), LiberarBolsas>;
using Pkcs8 = std::unique_ptr<PKCS8_PRIV_KEY_INFO, LiberarOpenssl<PKCS8_PRIV_KEY_INFO_free>>;
using NomesGerais = std::unique_ptr<GENERAL_NAMES, LiberarOpenssl<GENERAL_NAMES_free>>;

// Thrown inside the walk when the file does not open as a whole.
struct NaoAbriu {};

// A password as OpenSSL takes it: none (a null pointer) or the bytes of a text.
struct Senha {
    const char* bytes;
    int tamanho;
};

struct ChaveDoArquivo {
    Pkcs8 chave;
    std::optional<std::string> nome_amigavel;
    std::optional<std::string> id_local;
};

struct CertificadoDoArquivo {
    std::string der;
    CertificadoX509 x509;  // null when the bytes are no X.509 certificate
    std::optional<std::string> id_local;
};

struct Conteudo {
    std::vector<ChaveDoArquivo> chaves;
    std::vector<CertificadoDoArquivo> certificados;
};

std::string bytes_de(const ASN1_STRING* texto) {
    return std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(texto)),
                       static_cast<std::size_t>(ASN1_STRING_length(texto)));
}

std::optional<std::string> id_local_de(const PKCS12_SAFEBAG* bolsa) {
    const ASN1_TYPE* atributo = PKCS12_SAFEBAG_get0_attr(bolsa, NID_localKeyID);
    if (!atributo || atributo->type != V_ASN1_OCTET_STRING) return std::nullopt;
    return bytes_de(atributo->value.octet_string);
}

std::optional<std::string> nome_amigavel_de(PKCS12_SAFEBAG* bolsa) {
    char* nome = PKCS12_get_friendlyname(bolsa);  // as UTF-8
    if (!nome) return std::nullopt;
    std::string texto(nome);
    OPENSSL_free(nome);
    return texto;
}

std::string der_de(X509* certificado) {
    unsigned char* der = nullptr;
    const int tamanho = i2d_X509(certificado, &der);
    if (tamanho <= 0) return {};
    std::string bytes(reinterpret_cast<char*>(der), static_cast<std::size_t>(tamanho));
    OPENSSL_free(der);
    return bytes;
}

void visitar_bolsas(const STACK_OF(PKCS12_SAFEBAG) * bolsas, const Senha& senha, Conteudo& conteudo, int profundidade) {
    if (profundidade > PROFUNDIDADE_MAXIMA) throw NaoAbriu{};
    for (int i = 0; i < sk_PKCS12_SAFEBAG_num(bolsas); ++i) {
        PKCS12_SAFEBAG* bolsa = sk_PKCS12_SAFEBAG_value(bolsas, i);
        switch (PKCS12_SAFEBAG_get_nid(bolsa)) {
            case NID_keyBag: {
                Pkcs8 chave(static_cast<PKCS8_PRIV_KEY_INFO*>(
                    ASN1_item_dup(ASN1_ITEM_rptr(PKCS8_PRIV_KEY_INFO), PKCS12_SAFEBAG_get0_p8inf(bolsa))));
                if (!chave) throw NaoAbriu{};
                conteudo.chaves.push_back({std::move(chave), nome_amigavel_de(bolsa), id_local_de(bolsa)});
                break;
            }
            case NID_pkcs8ShroudedKeyBag: {
                Pkcs8 chave(PKCS12_decrypt_skey(bolsa, senha.bytes, senha.tamanho));
                if (!chave) throw NaoAbriu{};
                conteudo.chaves.push_back({std::move(chave), nome_amigavel_de(bolsa), id_local_de(bolsa)});
                break;
            }
            case NID_certBag: {
                if (PKCS12_SAFEBAG_get_bag_nid(bolsa) != NID_x509Certificate) break;
                // One that does not decode is kept: paired with a key, it makes the certificate
                // invalid rather than missing.
                CertificadoX509 x509(PKCS12_SAFEBAG_get1_cert(bolsa));
                conteudo.certificados.push_back(
                    {x509 ? der_de(x509.get()) : std::string(), std::move(x509), id_local_de(bolsa)});
                break;
            }
            case NID_safeContentsBag:
                visitar_bolsas(PKCS12_SAFEBAG_get0_safes(bolsa), senha, conteudo, profundidade + 1);
                break;
            default:  // CRLs, secrets: nothing this system uses
                break;
        }
    }
}

// Every bag of the file, decrypted with `senha`; throws NaoAbriu when any part does not open.
Conteudo ler_conteudo(PKCS12* arquivo, const Senha& senha) {
    Pkcs7s cofres(PKCS12_unpack_authsafes(arquivo));
    if (!cofres) throw NaoAbriu{};
    Conteudo conteudo;
    for (int i = 0; i < sk_PKCS7_num(cofres.get()); ++i) {
        PKCS7* cofre = sk_PKCS7_value(cofres.get(), i);
        Bolsas bolsas;
        switch (OBJ_obj2nid(cofre->type)) {
            case NID_pkcs7_data: bolsas.reset(PKCS12_unpack_p7data(cofre)); break;
            case NID_pkcs7_encrypted: bolsas.reset(PKCS12_unpack_p7encdata(cofre, senha.bytes, senha.tamanho)); break;
            default: throw NaoAbriu{};
        }
        if (!bolsas) throw NaoAbriu{};
        visitar_bolsas(bolsas.get(), senha, conteudo, 0);
    }
    return conteudo;
}

// The file opened with the password: the MAC checked, every bag read. An empty password is tried
// as none and as the empty text, since writers differ on which of the two they meant.
std::optional<Conteudo> abrir_arquivo(std::string_view bytes, const std::string& senha) {
    if (bytes.size() > LONG_MAX || senha.size() > INT_MAX) return std::nullopt;
    const auto* cursor = reinterpret_cast<const unsigned char*>(bytes.data());
    Pkcs12 arquivo(d2i_PKCS12(nullptr, &cursor, static_cast<long>(bytes.size())));
    if (!arquivo) return std::nullopt;
    std::vector<Senha> tentativas;
    if (senha.empty()) {
        tentativas = {{nullptr, 0}, {"", 0}};
    } else {
        tentativas = {{senha.data(), static_cast<int>(senha.size())}};
    }
    for (const Senha& tentativa : tentativas) {
        if (PKCS12_mac_present(arquivo.get()) &&
            !PKCS12_verify_mac(arquivo.get(), tentativa.bytes, tentativa.tamanho)) {
            continue;
        }
        try {
            return ler_conteudo(arquivo.get(), tentativa);
        } catch (const NaoAbriu&) {
        }
    }
    return std::nullopt;
}

std::string em_hexadecimal(std::string_view bytes) {
    static constexpr char DIGITOS[] = "0123456789abcdef";
    std::string texto;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        texto += DIGITOS[b >> 4];
        texto += DIGITOS[b & 0x0f];
    }
    return texto;
}

// A subject name in the one-line form of RFC 2253, as UTF-8.
std::string nome_em_texto(const X509_NAME* nome) {
    std::unique_ptr<BIO, LiberarOpenssl<BIO_free>> saida(BIO_new(BIO_s_mem()));
    if (!saida || X509_NAME_print_ex(saida.get(), nome, 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB) < 0) return {};
    char* dados = nullptr;
    const long tamanho = BIO_get_mem_data(saida.get(), &dados);
    return tamanho > 0 ? std::string(dados, static_cast<std::size_t>(tamanho)) : std::string();
}

struct EntradaDeChave {
    std::string nome;
    std::size_t chave;                   // index in Conteudo::chaves
    std::optional<std::size_t> pareado;  // index in Conteudo::certificados
};

// The key entries: every key with a localKeyId, paired with the first certificate of the same
// id, named by its friendlyName, else its certificate's subject, else the id in hexadecimal;
// repeated names get "#2", "#3", …
std::vector<EntradaDeChave> entradas_de_chave(const Conteudo& conteudo) {
    std::vector<EntradaDeChave> entradas;
    auto tomado = [&](const std::string& nome) {
        return std::any_of(entradas.begin(), entradas.end(), [&](const EntradaDeChave& e) { return e.nome == nome; });
    };
    for (std::size_t i = 0; i < conteudo.chaves.size(); ++i) {
        const ChaveDoArquivo& chave = conteudo.chaves[i];
        if (!chave.id_local) continue;
        std::optional<std::size_t> pareado;
        for (std::size_t j = 0; j < conteudo.certificados.size(); ++j) {
            if (conteudo.certificados[j].id_local == chave.id_local) {
                pareado = j;
                break;
            }
        }
        std::string nome;
        if (chave.nome_amigavel) {
            nome = *chave.nome_amigavel;
        } else if (pareado && conteudo.certificados[*pareado].x509) {
            nome = nome_em_texto(X509_get_subject_name(conteudo.certificados[*pareado].x509.get()));
        } else {
            nome = em_hexadecimal(*chave.id_local);
        }
        if (tomado(nome)) {
            int numero = 2;
            while (tomado(nome + "#" + std::to_string(numero))) ++numero;
            nome += "#" + std::to_string(numero);
        }
        entradas.push_back({std::move(nome), i, pareado});
    }
    return entradas;
}

bool auto_assinado(X509* certificado) {
    return X509_NAME_cmp(X509_get_subject_name(certificado), X509_get_issuer_name(certificado)) == 0;
}

// The paired certificate, then, as long as one is found, the file's first certificate whose
// subject is the issuer of the last one reached. A certificate with the paired one's subject is
// walked through without being added again; the walk stops at a certificate already in the
// chain and after a self-signed one.
std::vector<std::size_t> montar_cadeia(const Conteudo& conteudo, std::size_t pareado) {
    std::vector<std::size_t> cadeia{pareado};
    X509* primeiro = conteudo.certificados[pareado].x509.get();
    if (!primeiro) return cadeia;
    X509* ultimo = primeiro;
    // Every step either adds a certificate or passes one with the first one's subject, which is
    // followed by an addition or the end: twice the file's certificates bound the walk.
    for (std::size_t passos = 0; passos <= 2 * conteudo.certificados.size(); ++passos) {
        if (auto_assinado(ultimo)) break;
        const X509_NAME* emissor = X509_get_issuer_name(ultimo);
        std::optional<std::size_t> achado;
        for (std::size_t j = 0; j < conteudo.certificados.size(); ++j) {
            X509* candidato = conteudo.certificados[j].x509.get();
            if (candidato && X509_NAME_cmp(X509_get_subject_name(candidato), emissor) == 0) {
                achado = j;
                break;
            }
        }
        if (!achado || std::find(cadeia.begin(), cadeia.end(), *achado) != cadeia.end()) break;
        ultimo = conteudo.certificados[*achado].x509.get();
        if (X509_NAME_cmp(X509_get_subject_name(ultimo), X509_get_subject_name(primeiro)) != 0) {
            cadeia.push_back(*achado);
        }
    }
    return cadeia;
}

// The first commonName of the subject, when it is held as UTF-8 compatible text; else "".
std::string nome_comum(X509* certificado) {
    const X509_NAME* sujeito = X509_get_subject_name(certificado);
    for (int i = 0; i < X509_NAME_entry_count(sujeito); ++i) {
        const X509_NAME_ENTRY* atributo = X509_NAME_get_entry(sujeito, i);
        if (OBJ_obj2nid(X509_NAME_ENTRY_get_object(atributo)) != NID_commonName) continue;
        const ASN1_STRING* valor = X509_NAME_ENTRY_get_data(atributo);
        switch (ASN1_STRING_type(valor)) {
            case V_ASN1_UTF8STRING:
            case V_ASN1_NUMERICSTRING:
            case V_ASN1_PRINTABLESTRING:
            case V_ASN1_IA5STRING: {
                std::string texto = bytes_de(valor);
                return texto_utf8_valido(texto) ? texto : std::string();
            }
            default: return {};
        }
    }
    return {};
}

std::optional<std::string> data_de(const ASN1_TIME* tempo) {
    std::tm partes{};
    if (!tempo || ASN1_TIME_to_tm(tempo, &partes) != 1) return std::nullopt;
    const int ano = partes.tm_year + 1900, mes = partes.tm_mon + 1, dia = partes.tm_mday;
    if (ano < 0 || ano > 9999) return std::nullopt;
    char texto[11];
    texto[0] = static_cast<char>('0' + ano / 1000);
    texto[1] = static_cast<char>('0' + ano / 100 % 10);
    texto[2] = static_cast<char>('0' + ano / 10 % 10);
    texto[3] = static_cast<char>('0' + ano % 10);
    texto[4] = '-';
    texto[5] = static_cast<char>('0' + mes / 10);
    texto[6] = static_cast<char>('0' + mes % 10);
    texto[7] = '-';
    texto[8] = static_cast<char>('0' + dia / 10);
    texto[9] = static_cast<char>('0' + dia % 10);
    return std::string(texto, 10);
}

bool digito(char c) {
    return c >= '0' && c <= '9';
}

// The first run of 14 ASCII digits in the bytes.
std::optional<std::string> catorze_digitos(std::string_view bytes) {
    std::size_t seguidos = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        seguidos = digito(bytes[i]) ? seguidos + 1 : 0;
        if (seguidos == 14) return std::string(bytes.substr(i - 13, 14));
    }
    return std::nullopt;
}

// The bytes an otherName holds: a string's contents, or a constructed value's encoding.
std::string_view bytes_do_valor(const ASN1_TYPE* valor) {
    if (!valor) return {};
    switch (valor->type) {
        case V_ASN1_BOOLEAN:
        case V_ASN1_NULL:
        case V_ASN1_OBJECT: return {};
        default:
            if (!valor->value.asn1_string) return {};
            return {reinterpret_cast<const char*>(ASN1_STRING_get0_data(valor->value.asn1_string)),
                    static_cast<std::size_t>(ASN1_STRING_length(valor->value.asn1_string))};
    }
}

std::string oid_em_texto(const ASN1_OBJECT* oid) {
    char texto[128];
    const int tamanho = OBJ_obj2txt(texto, sizeof texto, oid, 1);
    if (tamanho <= 0 || static_cast<std::size_t>(tamanho) >= sizeof texto) return {};
    return std::string(texto, static_cast<std::size_t>(tamanho));
}

// The CNPJ of the one subjectAltName extension: the last ICP-Brasil CNPJ otherName decides.
std::optional<std::string> cnpj_do_nome_alternativo(X509* certificado) {
    int posicao = -1, onde = -1, quantas = 0;
    while ((posicao = X509_get_ext_by_NID(certificado, NID_subject_alt_name, posicao)) >= 0) {
        ++quantas;
        onde = posicao;
    }
    if (quantas != 1) return std::nullopt;
    NomesGerais nomes(static_cast<GENERAL_NAMES*>(X509V3_EXT_d2i(X509_get_ext(certificado, onde))));
    if (!nomes) return std::nullopt;
    std::optional<std::string> cnpj;
    for (int i = 0; i < sk_GENERAL_NAME_num(nomes.get()); ++i) {
        const GENERAL_NAME* nome = sk_GENERAL_NAME_value(nomes.get(), i);
        if (nome->type != GEN_OTHERNAME || oid_em_texto(nome->d.otherName->type_id) != OID_CNPJ) continue;
        cnpj = catorze_digitos(bytes_do_valor(nome->d.otherName->value));
    }
    return cnpj;
}

// The CN's last ":"-separated piece, when it is exactly 14 ASCII digits.
std::optional<std::string> cnpj_do_nome_comum(std::string_view cn) {
    const std::size_t dois_pontos = cn.rfind(':');
    const std::string_view peca = dois_pontos == std::string_view::npos ? cn : cn.substr(dois_pontos + 1);
    if (peca.size() != 14 || !std::all_of(peca.begin(), peca.end(), digito)) return std::nullopt;
    return std::string(peca);
}

// A PKCS#8 key with the rsaEncryption algorithm that decodes, or null.
ChavePrivada chave_rsa(const PKCS8_PRIV_KEY_INFO* chave) {
    const ASN1_OBJECT* algoritmo = nullptr;
    if (!PKCS8_pkey_get0(&algoritmo, nullptr, nullptr, nullptr, chave)) return nullptr;
    if (OBJ_obj2nid(algoritmo) != NID_rsaEncryption) return nullptr;
    ChavePrivada decodificada(EVP_PKCS82PKEY(chave));
    if (!decodificada || EVP_PKEY_get_base_id(decodificada.get()) != EVP_PKEY_RSA) return nullptr;
    return decodificada;
}

BytesSecretos der_da_chave(const PKCS8_PRIV_KEY_INFO* chave) {
    unsigned char* der = nullptr;
    const int tamanho = i2d_PKCS8_PRIV_KEY_INFO(chave, &der);
    if (tamanho <= 0) return {};
    BytesSecretos bytes(der, der + tamanho);
    OPENSSL_clear_free(der, static_cast<std::size_t>(tamanho));
    return bytes;
}

}  // namespace

ResumoCertificado resumir(const CertificadoA1& certificado) {
    return {.titular = certificado.titular, .cnpj = certificado.cnpj, .validade = certificado.validade};
}

Json json_do_resumo(const std::optional<ResumoCertificado>& resumo) {
    if (!resumo) return Json(nullptr);
    Json objeto = Json::object();
    objeto["titular"] = resumo->titular;
    objeto["cnpj"] = json_ou_nulo(resumo->cnpj);
    objeto["validade"] = resumo->validade;
    return objeto;
}

std::variant<CertificadoA1, std::string> abrir_pfx(std::string_view bytes, const std::string& senha) {
    carregar_provedores_openssl();
    std::optional<Conteudo> conteudo = abrir_arquivo(bytes, senha);
    ERR_clear_error();
    if (!conteudo) return std::string(PFX_NAO_ABRIU);

    std::vector<EntradaDeChave> entradas = entradas_de_chave(*conteudo);
    const auto primeira =
        std::min_element(entradas.begin(), entradas.end(),
                         [](const EntradaDeChave& a, const EntradaDeChave& b) { return a.nome < b.nome; });
    if (primeira == entradas.end()) return std::string(PFX_SEM_CHAVE);
    if (!primeira->pareado) return std::string(PFX_SEM_CERTIFICADO);

    CertificadoA1 certificado;
    for (const std::size_t indice : montar_cadeia(*conteudo, *primeira->pareado)) {
        certificado.cadeia.push_back(conteudo->certificados[indice].der);
        certificado.certificados.push_back(std::move(conteudo->certificados[indice].x509));
    }
    X509* folha = certificado.certificados.front().get();
    if (!folha || certificado.cadeia.front().empty()) return std::string(PFX_CERTIFICADO_INVALIDO);
    const std::optional<std::string> validade = data_de(X509_get0_notAfter(folha));
    if (!validade) return std::string(PFX_CERTIFICADO_INVALIDO);

    const std::string cn = nome_comum(folha);
    certificado.validade = *validade;
    certificado.cnpj = cnpj_do_nome_alternativo(folha);
    if (!certificado.cnpj) certificado.cnpj = cnpj_do_nome_comum(cn);
    certificado.titular = aparar_espacos(std::string_view(cn).substr(0, cn.find(':')));

    const PKCS8_PRIV_KEY_INFO* chave = conteudo->chaves[primeira->chave].chave.get();
    certificado.chave_privada = chave_rsa(chave);
    ERR_clear_error();
    if (!certificado.chave_privada) return std::string(PFX_CHAVE_NAO_RSA);
    certificado.chave = der_da_chave(chave);
    if (certificado.chave.empty()) return std::string(PFX_CHAVE_NAO_RSA);
    return certificado;
}

}  // namespace quintara
