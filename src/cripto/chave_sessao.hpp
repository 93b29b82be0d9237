#pragma once
// The data key of the open vault, held for the whole process. A key present means the vault is
// open; none means it is locked. Every copy that leaves the store is the caller's to wipe, which
// `Chave` does on every path out.

#include <array>
#include <cstdint>
#include <optional>

namespace quintara {

inline constexpr std::size_t TAMANHO_CHAVE = 32;

// 32 bytes of key material, overwritten with zeros when destroyed or replaced.
class Chave {
public:
    Chave() = default;
    explicit Chave(const std::array<std::uint8_t, TAMANHO_CHAVE>& bytes) : bytes_(bytes) {}
    Chave(const Chave& outra) = default;
    Chave& operator=(const Chave& outra);
    ~Chave();

    const std::uint8_t* data() const { return bytes_.data(); }
    std::uint8_t* data() { return bytes_.data(); }
    static constexpr std::size_t size() { return TAMANHO_CHAVE; }

private:
    std::array<std::uint8_t, TAMANHO_CHAVE> bytes_{};
};

void definir_chave_sessao(const Chave& chave);
std::optional<Chave> obter_chave_sessao();
bool tem_chave_sessao();
void limpar_chave_sessao();

}  // namespace quintara
