/*
 * Wraps a vault's random data key under keys derived from a password and from a recovery code, and
 * opens it again. Each salt is kept in base64 in the header that ler_cabecalho reads. Every
 * derivation decodes that salt, runs derivar_chave with the header's kdf, and seals or opens the
 * 32-byte key with cifrar_conteudo or decifrar_conteudo. nova_protecao builds a fresh header
 * holding both halves. conferir_senha and conferir_codigo each open one half. definir_nova_senha
 * replaces only the password half and writes the header back.
 */
#include "cripto/senha.hpp"

#include "comum/base64.hpp"
#include "comum/erro.hpp"
#include "comum/utf8.hpp"
#include "cripto/aleatorio.hpp"
#include "cripto/arquivo_cifrado.hpp"
#include "cripto/codigo_recuperacao.hpp"

#include <sodium.h>

#include <algorithm>

namespace quintara {

namespace {

constexpr std::size_t TAMANHO_SAL = 16;

// A stored salt that is not base64 throws here, before any costly Argon2id run is spent on it.
std::vector<std::uint8_t> decodificar_sal(const std::string& sal) {
    auto bytes = decodificar_base64(sal);
    if (!bytes) throw Erro("Sal em base64 inválido no arquivo da senha do cofre.");
    return std::move(*bytes);
}

// Sixteen fresh random bytes in the base64 form the header stores; each call draws a new salt.
std::string sal_novo() {
    std::array<std::uint8_t, TAMANHO_SAL> sal;
    sortear_bytes(sal);
    return codificar_base64(sal);
}

// The wrapped data key under the key of `segredo` with the given salt: the derived key lives
// only inside this call.
std::string embrulhar(const Chave& dados, std::string_view segredo, const std::string& sal, const Kdf& kdf) {
    const Chave derivada = derivar_chave(segredo, decodificar_sal(sal), kdf);
    return cifrar_chave_dados(derivada, dados);
}

}  // namespace

std::string cifrar_chave_dados(const Chave& derivada, const Chave& dados) {
    const std::string_view texto(reinterpret_cast<const char*>(dados.data()), dados.size());
    const std::string selada = cifrar_conteudo(derivada, texto);
    return codificar_base64({reinterpret_cast<const std::uint8_t*>(selada.data()), selada.size()});
}

std::optional<Chave> decifrar_chave_dados(const Chave& derivada, std::string_view embrulhada) {
    const auto selada = decodificar_base64(embrulhada);
    if (!selada) return std::nullopt;
    std::string aberta;
    try {
        aberta = decifrar_conteudo(derivada, {reinterpret_cast<const char*>(selada->data()), selada->size()});
    } catch (const Erro&) {
        return std::nullopt;  // another key or a damaged value: to the caller, a wrong secret
    }
    std::optional<Chave> dados;
    // An opened payload of any other length leaves dados empty, so the caller reports a wrong
    // secret just as for a failed decryption.
    if (aberta.size() == TAMANHO_CHAVE) {
        dados.emplace();
        std::copy(aberta.begin(), aberta.end(), dados->data());
    }
    apagar_bytes(aberta);
    return dados;
}

Chave conferir_senha(const std::filesystem::path& pasta_cofre, std::string_view senha) {
    const Cabecalho cabecalho = ler_cabecalho(pasta_cofre);
    const auto sal = decodificar_sal(cabecalho.sal_senha);
    std::optional<Chave> dados;
    {
        const Chave derivada = derivar_chave(senha, sal, cabecalho.kdf);
        dados = decifrar_chave_dados(derivada, cabecalho.chave_pela_senha);
    }
    if (!dados) throw Erro("Senha incorreta.");
    return *dados;
}

Chave conferir_codigo(const std::filesystem::path& pasta_cofre, std::string_view codigo) {
    const Cabecalho cabecalho = ler_cabecalho(pasta_cofre);
    const auto sal = decodificar_sal(cabecalho.sal_recuperacao);
    std::optional<Chave> dados;
    {
        // The code is normalised the same way nova_protecao normalised it before wrapping, so both
        // sides derive from identical bytes.
        const Chave derivada = derivar_chave(normalizar_codigo(codigo), sal, cabecalho.kdf);
        dados = decifrar_chave_dados(derivada, cabecalho.chave_pela_recuperacao);
    }
    if (!dados) throw Erro("Código de recuperação incorreto.");
    return *dados;
}

void validar_senha(std::string_view senha) {
    // Counts characters rather than bytes: six two-byte characters are 12 bytes but count 6, and
    // are refused.
    if (contar_caracteres(corrigir_utf8(senha)) < 10) throw Erro("A senha precisa ter pelo menos 10 caracteres.");
}

void definir_nova_senha(const std::filesystem::path& pasta_cofre, const Chave& dados, std::string_view nova) {
    validar_senha(nova);
    Cabecalho cabecalho = ler_cabecalho(pasta_cofre);
    // The new salt reaches the header only after embrulhar succeeds, and the write comes last, so
    // a failed derivation leaves the stored file as it was.
    const std::string sal = sal_novo();
    cabecalho.chave_pela_senha = embrulhar(dados, nova, sal, cabecalho.kdf);
    cabecalho.sal_senha = sal;
    gravar_cabecalho(pasta_cofre, cabecalho);
}

NovaProtecao nova_protecao(std::string_view senha, const Kdf& kdf) {
    NovaProtecao protecao;
    sortear_bytes({protecao.chave_dados.data(), protecao.chave_dados.size()});
    std::array<std::uint8_t, TAMANHO_CODIGO> bytes_codigo;
    sortear_bytes(bytes_codigo);
    protecao.codigo = montar_codigo(bytes_codigo);
    // The raw code bytes are zeroed once montar_codigo has turned them into the code string.
    sodium_memzero(bytes_codigo.data(), bytes_codigo.size());

    Cabecalho& cabecalho = protecao.cabecalho;
    cabecalho.versao = 1;
    cabecalho.kdf = kdf;
    cabecalho.sal_senha = sal_novo();
    cabecalho.sal_recuperacao = sal_novo();
    // Both halves wrap the same data key, so either the password or the code opens it; this costs
    // two derivations at kdf's price.
    cabecalho.chave_pela_senha = embrulhar(protecao.chave_dados, senha, cabecalho.sal_senha, kdf);
    cabecalho.chave_pela_recuperacao =
        embrulhar(protecao.chave_dados, normalizar_codigo(protecao.codigo), cabecalho.sal_recuperacao, kdf);
    return protecao;
}

}  // namespace quintara
