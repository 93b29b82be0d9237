#pragma once

#include <filesystem>

namespace quintara {

// On a machine without a render node in `dispositivos` (the device through which the GL driver
// reaches a graphics card) the engine's GPU painting runs on the GL driver's software
// emulation, which compiles its shaders on the CPU for every new surface: the engine's own CPU
// painting is then several times faster (a long document's first paint and the worst frame while
// typing). Asks for it there, unless the user set the choice. Call before any thread starts: it
// sets the environment the web processes inherit.
void escolher_pintura_das_paginas(const std::filesystem::path& dispositivos = "/dev/dri");

}  // namespace quintara
