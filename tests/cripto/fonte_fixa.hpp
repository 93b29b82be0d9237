#pragma once
// A random source for tests that need known bytes: 0, 1, 2, … 255, 0, 1, … from the moment it
// is installed until it goes out of scope.

#include "cripto/aleatorio.hpp"

#include <atomic>
#include <cstdint>
#include <span>

namespace quintara::teste {

class FonteFixa {
public:
    FonteFixa() {
        proximo().store(0);
        trocar_fonte_aleatoria(&sortear);
    }
    ~FonteFixa() { trocar_fonte_aleatoria(nullptr); }
    FonteFixa(const FonteFixa&) = delete;
    FonteFixa& operator=(const FonteFixa&) = delete;

private:
    static std::atomic<std::uint8_t>& proximo() {
        static std::atomic<std::uint8_t> valor{0};
        return valor;
    }
    static void sortear(std::span<std::uint8_t> destino) {
        for (std::uint8_t& byte : destino) byte = proximo().fetch_add(1);
    }
};

}  // namespace quintara::teste
