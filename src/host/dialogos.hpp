#pragma once
// Native file dialogs. Each call blocks the calling worker thread until the user answers; the
// dialog itself runs on the main thread.

#include <filesystem>
#include <optional>
#include <string>

namespace quintara {

class Dialogos {
public:
    virtual ~Dialogos() = default;
    // The chosen folder, nullopt when the user cancels; throws Erro with the facility's text
    // (for example when the choice is not a local folder).
    virtual std::optional<std::filesystem::path> escolher_pasta(const std::string& titulo) = 0;
};

}  // namespace quintara
