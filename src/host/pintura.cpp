/*
 * Switches web pages to CPU painting by setting an environment variable when the device folder has
 * no renderD entry, and leaves any value already set untouched.
 */
#include "host/pintura.hpp"

#include <cstdlib>
#include <system_error>

namespace quintara {

namespace {

constexpr const char* PINTAR_NA_CPU = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";

bool ha_placa_grafica(const std::filesystem::path& dispositivos) {
    std::error_code erro;
    // A missing or unreadable folder ends the scan with erro set, which counts as having no
    // graphics card.
    for (std::filesystem::directory_iterator entrada(dispositivos, erro), fim; !erro && entrada != fim;
         entrada.increment(erro)) {
        if (entrada->path().filename().string().starts_with("renderD")) return true;
    }
    return false;
}

}  // namespace

void escolher_pintura_das_paginas(const std::filesystem::path& dispositivos) {
    if (std::getenv(PINTAR_NA_CPU) != nullptr) return;
    if (!ha_placa_grafica(dispositivos)) setenv(PINTAR_NA_CPU, "1", 0);
}

}  // namespace quintara
