#include "host/pintura.hpp"

#include "apoio.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace quintara {
namespace {

constexpr const char* VARIAVEL = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";

// The engine paints on the CPU only where no render node exists and the user chose nothing.
TEST(Pintura, CpuPaintingIsAskedForOnlyWithoutARenderNodeAndNoChoiceOfTheUser) {
    struct Caso {
        std::vector<std::string> dispositivos;  // entries of the devices' folder; none: no folder
        std::optional<std::string> escolha;     // the variable as the user left it
        std::optional<std::string> esperado;
    };
    const Caso casos[] = {
        {{"card0", "renderD128"}, std::nullopt, std::nullopt},
        {{"card0"}, std::nullopt, "1"},  // a display-only device draws nothing itself
        {{}, std::nullopt, "1"},
        {{"card0"}, "0", "0"},
        {{"renderD128"}, "1", "1"},
    };
    for (const Caso& caso : casos) {
        teste::PastaTemporaria raiz;
        const auto pasta = raiz.caminho() / "dri";
        if (!caso.dispositivos.empty()) {
            std::filesystem::create_directory(pasta);
            for (const std::string& nome : caso.dispositivos) std::ofstream(pasta / nome).put('\0');
        }
        if (caso.escolha) {
            setenv(VARIAVEL, caso.escolha->c_str(), 1);
        } else {
            unsetenv(VARIAVEL);
        }
        escolher_pintura_das_paginas(pasta);
        const char* valor = std::getenv(VARIAVEL);
        EXPECT_EQ(valor ? std::optional<std::string>(valor) : std::nullopt, caso.esperado)
            << caso.dispositivos.size() << " entries, choice " << caso.escolha.value_or("(none)");
        unsetenv(VARIAVEL);
    }
}

}  // namespace
}  // namespace quintara
