#pragma once
// A stand-in server run as a child of a test: it prints one line when ready and ends when its
// standard input closes, which happens when this object goes.

#include "comum/json.hpp"

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace quintara::teste {

class FilhoDeTeste {
public:
    explicit FilhoDeTeste(const std::vector<std::string>& argumentos);
    ~FilhoDeTeste();
    FilhoDeTeste(const FilhoDeTeste&) = delete;
    FilhoDeTeste& operator=(const FilhoDeTeste&) = delete;

    const std::string& primeira_linha() const { return linha_; }

private:
    pid_t processo_ = -1;
    int entrada_ = -1;
    std::string linha_;
};

// GET (no body) or POST a JSON control request to `url`; its JSON reply, or a throw when it is not 200.
Json pedir_controle(const std::string& url, const std::optional<Json>& corpo);

}  // namespace quintara::teste
