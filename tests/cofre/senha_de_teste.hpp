#pragma once
// Support for the tests of protected vaults: cheap password files, and oracles that open the
// encrypted forms by their documented layout with libsodium and libargon2 directly, apart from
// the code under test.

#include "apoio.hpp"
#include "cofre_de_teste.hpp"

#include "cofre/controle.hpp"
#include "comum/json.hpp"
#include "cripto/cabecalho.hpp"
#include "cripto/chave_sessao.hpp"
#include "cripto/derivacao.hpp"

#include <argon2.h>
#include <sodium.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quintara::teste {

using teste::chave_de;
using teste::erro_de;

// Cheap Argon2id parameters for password files made by tests; the file's own are always used.
inline constexpr Kdf KDF_BARATO{64, 1, 1};

inline const std::string MAGICA = "QNCOFRE1";

inline bool selado(std::string_view bytes) {
    return bytes.size() >= 48 && bytes.starts_with(MAGICA);
}

// The plaintext of an encrypted file (magic, 24-byte nonce, ciphertext, 16-byte tag), or nullopt
// when it does not open under `chave`.
inline std::optional<std::string> abrir_pelo_formato(const Chave& chave, std::string_view guardado) {
    if (!selado(guardado)) return std::nullopt;
    std::string texto(guardado.size() - 48, '\0');
    unsigned long long tamanho = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(guardado.data());
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(texto.data()), &tamanho, nullptr,
                                                   bytes + 32, guardado.size() - 32, nullptr, 0, bytes + 8,
                                                   chave.data()) != 0) {
        return std::nullopt;
    }
    return texto;
}

inline std::string de_base64(const std::string& texto) {
    std::string bytes(texto.size(), '\0');
    std::size_t tamanho = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), texto.data(), texto.size(),
                          nullptr, &tamanho, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0) {
        return {};
    }
    bytes.resize(tamanho);
    return bytes;
}

// The data key that `segredo` opens in the vault's password file, derived with libargon2 and
// unwrapped with libsodium; nullopt when it does not open. `recuperacao` picks the code's half
// (the caller passes the code already normalised).
inline std::optional<Chave> chave_pelo_arquivo(const std::filesystem::path& cofre, std::string_view segredo,
                                               bool recuperacao = false) {
    const auto registro = ler_json_estrito(ler_arquivo(cofre / ".cofre-trancado.json"));
    if (!registro) return std::nullopt;
    const std::string sal = de_base64((*registro)[recuperacao ? "sal_recuperacao" : "sal_senha"]);
    const std::string embrulho = de_base64((*registro)[recuperacao ? "chave_pela_recuperacao" : "chave_pela_senha"]);
    const Json& kdf = (*registro)["kdf"];
    Chave derivada;
    if (argon2id_hash_raw(kdf["t"].get<std::uint32_t>(), kdf["m_kib"].get<std::uint32_t>(),
                          kdf["p"].get<std::uint32_t>(), segredo.data(), segredo.size(), sal.data(), sal.size(),
                          derivada.data(), derivada.size()) != ARGON2_OK) {
        return std::nullopt;
    }
    const auto aberta = abrir_pelo_formato(derivada, embrulho);
    if (!aberta || aberta->size() != TAMANHO_CHAVE) return std::nullopt;
    Chave dados;
    std::copy(aberta->begin(), aberta->end(), dados.data());
    return dados;
}

inline bool mesma_chave(const Chave& a, const Chave& b) {
    return std::equal(a.data(), a.data() + a.size(), b.data());
}

// Every regular file and link under `raiz`, by "/"-separated relative path: the bytes, or
// "-> target" for a link. Links are not followed.
inline std::map<std::string, std::string> fotografar(const std::filesystem::path& raiz) {
    std::map<std::string, std::string> arquivos;
    for (auto i = std::filesystem::recursive_directory_iterator(raiz);
         i != std::filesystem::recursive_directory_iterator(); ++i) {
        const std::string relativo = std::filesystem::relative(i->path(), raiz).generic_string();
        if (i->is_symlink()) {
            arquivos[relativo] = "-> " + std::filesystem::read_symlink(i->path()).string();
        } else if (i->is_regular_file()) {
            arquivos[relativo] = ler_arquivo(i->path());
        } else if (i->is_directory() && std::filesystem::is_empty(i->path())) {
            arquivos[relativo + "/"] = "";
        }
    }
    return arquivos;
}

// A vault of the test's own (ComCofre), with replies as text and the password file's path.
class ComSenha : public ComCofre {
protected:
    // The reply's error sentence, or the JSON text of its value ("null" for null).
    std::string pedir(const std::string& comando, const Json& args = Json::object()) {
        const Resultado resultado = chamar(comando, args);
        return resultado.ok() ? resultado.valor->dump() : resultado.erro;
    }

    std::filesystem::path arquivo_de_senha() const { return cofre / ".cofre-trancado.json"; }
};

}  // namespace quintara::teste
