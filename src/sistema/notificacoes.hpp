#pragma once
// Desktop notifications. Showing one never fails as far as the caller can tell: a desktop
// without a notification service simply shows nothing.

#include <string>

namespace quintara {

class Notificacoes {
public:
    virtual ~Notificacoes() = default;
    virtual void mostrar(const std::string& titulo, const std::string& corpo) = 0;
};

}  // namespace quintara
