#pragma once
// A failure meant for the user: one sentence, shown exactly as it stands.

#include <stdexcept>
#include <string>

namespace quintara {

class Erro : public std::runtime_error {
public:
    explicit Erro(const std::string& frase) : std::runtime_error(frase) {}
};

// The operating system's own description of an errno value, as a failure text.
std::string texto_do_sistema(int codigo);

}  // namespace quintara
