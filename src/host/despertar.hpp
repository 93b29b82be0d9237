#pragma once
// The key press that wakes a window whose page shows its idle veil. The user presses it without
// seeing the page, so it must do nothing but take the veil away. Stopped in the page, it would be
// too late for the keyboard's input method, which the window hands every key before the page: a
// dead accent would already wait there for the next letter (´ then "casa" typed as "çasa"), and
// the keys right behind it would be composed before the page could drop it. So the window ends
// the whole press itself, before the input method: the first key pressed while the veil is up,
// every key pressed while one of the press is still held (the q of an AltGr+q, the S of a
// Ctrl+S), their repeats and their releases, until the last of them is let go. The page hears
// only that it woke; the caret, a selection and the input method stay as they were, and the keys
// typed after the press reach the page as typed, however busy it is.
//
// Keys are known by their keyboard key (the hardware keycode), which a press and its release
// share whatever the layout, the input method or the held modifiers make of them.

#include <cstdint>
#include <vector>

typedef struct _GdkEventKey GdkEventKey;

namespace quintara {

// What becomes of a key event of the window.
enum class DestinoDaTecla {
    pagina,     // goes on to the input method and the page, as always
    despertou,  // the press that wakes the window begins with it: ended here, and the page told
    retida,     // a key of that press: ended here
};

// Main thread only; one per window.
class Despertar {
public:
    // The page's word: its veil went up (true) or down.
    void veu(bool erguido);
    // A move, press or wheel of the mouse over the page: the page counts it as use and takes its
    // veil away itself. A press of the mouse also ends the key press, as the user acts on a page
    // in view.
    void mouse(bool apertou);
    // The window lost the keyboard: the releases of the press go to another window.
    void sem_foco() { seguras_.clear(); }
    DestinoDaTecla tecla(const GdkEventKey* tecla);

private:
    bool erguido_ = false;
    std::vector<std::uint16_t> seguras_;  // the keys of the waking press still held
};

}  // namespace quintara
