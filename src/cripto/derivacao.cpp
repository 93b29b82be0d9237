#include "cripto/derivacao.hpp"

#include "comum/erro.hpp"

#include <argon2.h>
#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

namespace quintara {

namespace {

[[noreturn]] void falhar(int codigo) {
    throw Erro(argon2_error_message(codigo));
}

// The checks in the order the password file's readers rely on; the library checks the salt
// before the memory, so it cannot be left to decide which fault is reported.
void conferir_parametros(const Kdf& kdf, std::size_t tamanho_senha, std::size_t tamanho_sal) {
    constexpr std::uint64_t LIMITE_32 = std::uint64_t{1} << 32;
    if (kdf.m_kib < ARGON2_MIN_MEMORY || std::uint64_t{kdf.m_kib} < std::uint64_t{8} * kdf.p) {
        falhar(ARGON2_MEMORY_TOO_LITTLE);
    }
    if (kdf.t < ARGON2_MIN_TIME) falhar(ARGON2_TIME_TOO_SMALL);
    if (kdf.p < ARGON2_MIN_LANES) falhar(ARGON2_LANES_TOO_FEW);
    if (kdf.p > ARGON2_MAX_LANES) falhar(ARGON2_LANES_TOO_MANY);
    if (tamanho_senha >= LIMITE_32) falhar(ARGON2_PWD_TOO_LONG);
    if (tamanho_sal < ARGON2_MIN_SALT_LENGTH) falhar(ARGON2_SALT_TOO_SHORT);
    if (tamanho_sal >= LIMITE_32) falhar(ARGON2_SALT_TOO_LONG);
}

// A hand-edited file may ask for more memory than the computer has; an allocation that large
// could succeed on paper and have the process killed while the memory is filled.
void conferir_memoria(const Kdf& kdf) {
    const long paginas = ::sysconf(_SC_PHYS_PAGES), tamanho = ::sysconf(_SC_PAGESIZE);
    if (paginas <= 0 || tamanho <= 0) return;
    const std::uint64_t fisica = std::uint64_t(paginas) * std::uint64_t(tamanho);
    if (std::uint64_t{kdf.m_kib} * 1024 > fisica) throw Erro("Memória insuficiente para derivar a chave.");
}

std::uint8_t* mutavel(std::span<const std::uint8_t> bytes) {
    // The library takes non-const pointers but only writes them when asked to clear its inputs.
    return const_cast<std::uint8_t*>(bytes.data());
}

}  // namespace

void argon2id(std::span<const std::uint8_t> senha, std::span<const std::uint8_t> sal,
              std::span<const std::uint8_t> chave_secreta, std::span<const std::uint8_t> dados_associados,
              const Kdf& kdf, std::span<std::uint8_t> saida) {
    conferir_parametros(kdf, senha.size(), sal.size());
    conferir_memoria(kdf);
    // The lanes give the same result however many threads compute them.
    const std::uint32_t nucleos = std::max(1u, std::thread::hardware_concurrency());
    argon2_context contexto{};
    contexto.out = saida.data();
    contexto.outlen = static_cast<std::uint32_t>(saida.size());
    contexto.pwd = mutavel(senha);
    contexto.pwdlen = static_cast<std::uint32_t>(senha.size());
    contexto.salt = mutavel(sal);
    contexto.saltlen = static_cast<std::uint32_t>(sal.size());
    contexto.secret = mutavel(chave_secreta);
    contexto.secretlen = static_cast<std::uint32_t>(chave_secreta.size());
    contexto.ad = mutavel(dados_associados);
    contexto.adlen = static_cast<std::uint32_t>(dados_associados.size());
    contexto.t_cost = kdf.t;
    contexto.m_cost = kdf.m_kib;
    contexto.lanes = kdf.p;
    contexto.threads = std::min(kdf.p, nucleos);
    contexto.version = ARGON2_VERSION_13;
    contexto.flags = ARGON2_DEFAULT_FLAGS;
    const int resultado = argon2_ctx(&contexto, Argon2_id);
    if (resultado != ARGON2_OK) {
        sodium_memzero(saida.data(), saida.size());
        falhar(resultado);
    }
}

Chave derivar_chave(std::string_view segredo, std::span<const std::uint8_t> sal, const Kdf& kdf) {
    Chave chave;  // wiped by its destructor if the derivation throws
    const std::span<const std::uint8_t> senha(reinterpret_cast<const std::uint8_t*>(segredo.data()), segredo.size());
    argon2id(senha, sal, {}, {}, kdf, {chave.data(), chave.size()});
    return chave;
}

}  // namespace quintara
