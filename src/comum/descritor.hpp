#pragma once
// A file descriptor closed on every path out of its scope.

#include <unistd.h>

#include <utility>

namespace quintara {

class Descritor {
public:
    explicit Descritor(int fd) : fd_(fd) {}
    Descritor(const Descritor&) = delete;
    Descritor& operator=(const Descritor&) = delete;
    Descritor(Descritor&& outro) noexcept : fd_(std::exchange(outro.fd_, -1)) {}
    Descritor& operator=(Descritor&&) = delete;
    ~Descritor() { fechar(); }
    int get() const { return fd_; }
    // Closes it now rather than at the end of its scope.
    void fechar() {
        if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    }

private:
    int fd_;
};

}  // namespace quintara
