#pragma once
// The desktop's trash (freedesktop.org Trash, through GIO), from which the user can restore.

#include <filesystem>

namespace quintara {

class Lixeira {
public:
    virtual ~Lixeira() = default;
    // Moves the file or folder (with its contents) to the trash; throws Erro when the trash
    // cannot take it.
    virtual void mover(const std::filesystem::path& item) = 0;
};

Lixeira& lixeira_do_sistema();

}  // namespace quintara
