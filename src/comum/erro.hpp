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

// What the user reads of a failure: its own text, or a sentence of ours when memory ran out,
// whose own text is the library's ("std::bad_alloc").
std::string frase_da_falha(const std::exception& falha);

}  // namespace quintara
