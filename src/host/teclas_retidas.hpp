#pragma once
// Keys typed while a paste waits to learn what another program's clipboard holds: they are held,
// then go on in their order once the paste has reached the page, so that they follow it. A
// clipboard owner or a page that does not answer must not hold the keyboard: after a while they
// go on without it.

#include <chrono>
#include <cstdint>
#include <vector>

typedef union _GdkEvent GdkEvent;
typedef struct _GdkEventKey GdkEventKey;

namespace quintara {

// How long keys typed after a paste key wait for the paste to go first, at most.
inline constexpr std::chrono::milliseconds ESPERA_DAS_TECLAS_RETIDAS{2000};

// Main thread only.
class TeclasRetidas {
public:
    explicit TeclasRetidas(std::chrono::milliseconds prazo = ESPERA_DAS_TECLAS_RETIDAS) : prazo_(prazo) {}
    ~TeclasRetidas();
    TeclasRetidas(const TeclasRetidas&) = delete;
    TeclasRetidas& operator=(const TeclasRetidas&) = delete;

    // The keys typed from the X time `desde` on (the paste key's; 0: every key) are held, for the
    // deadline at most. Answers the hold's number, which `soltar` takes; already holding, the hold
    // goes on as it was and its number is answered.
    unsigned reter(std::uint32_t desde);
    bool retendo() const { return retendo_; }
    // A key that comes while holding: kept for `soltar` when it was typed since the hold began,
    // or carries no time (true). One typed before is the web view handing the window back a key
    // its page left unhandled, and must reach the view at once (false): the view takes the next
    // key it is given for that one and passes it by, so held, it would have a key typed after the
    // paste passed by in its stead.
    bool guardar(const GdkEventKey* tecla);
    // The hold `vez` ends: its keys go on, as if typed now. Another hold, or one its deadline
    // already ended, is left as it is. Another paste among the keys holds the ones after it again.
    void soltar(unsigned vez);

private:
    void soltar_agora();

    std::chrono::milliseconds prazo_;
    bool retendo_ = false;
    unsigned vez_ = 0;
    std::uint32_t desde_ = 0;
    std::vector<GdkEvent*> retidas_;
    unsigned relogio_ = 0;
};

}  // namespace quintara
