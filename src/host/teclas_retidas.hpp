#pragma once
// Keys typed while a paste waits to learn what another program's clipboard holds: they are held,
// then go on in their order once the paste has gone to the page, so that they follow it. A
// clipboard owner that does not answer must not hold the keyboard: after a while they go on
// without it.

#include <vector>

typedef union _GdkEvent GdkEvent;
typedef struct _GdkEventKey GdkEventKey;

namespace quintara {

// Main thread only.
class TeclasRetidas {
public:
    TeclasRetidas() = default;
    ~TeclasRetidas();
    TeclasRetidas(const TeclasRetidas&) = delete;
    TeclasRetidas& operator=(const TeclasRetidas&) = delete;

    // The keys from now on are held, 2 s at most; already holding, nothing changes.
    void reter();
    bool retendo() const { return retendo_; }
    // A key typed while holding, kept for `soltar`.
    void guardar(const GdkEventKey* tecla);
    // The held keys go on, as if typed now; not holding, nothing happens. Another paste among
    // them holds the ones after it again.
    void soltar();

private:
    bool retendo_ = false;
    std::vector<GdkEvent*> retidas_;
    unsigned prazo_ = 0;
};

}  // namespace quintara
