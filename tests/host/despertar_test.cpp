#include "host/despertar.hpp"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace quintara {
namespace {

// Keyboard keys as the X server numbers them on a PC keyboard.
constexpr std::uint16_t ALTGR = 108;
constexpr std::uint16_t CTRL = 37;
constexpr std::uint16_t Q = 24;
constexpr std::uint16_t S = 39;
constexpr std::uint16_t ACENTO = 34;  // ´ on a Brazilian keyboard
constexpr std::uint16_t C = 54;

// One step of what reaches the window: a key pressed (+) or released (-), the page's word on its
// veil, the mouse, the keyboard gone to another window; with what a key must become.
struct Passo {
    char tipo;  // '+', '-', 'v' (veil up), 'b' (veil down), 'm' (mouse move), 'p' (mouse press), 'f' (focus lost)
    std::uint16_t chave = 0;
    DestinoDaTecla destino = DestinoDaTecla::pagina;
};

std::string nome(DestinoDaTecla destino) {
    switch (destino) {
        case DestinoDaTecla::pagina: return "pagina";
        case DestinoDaTecla::despertou: return "despertou";
        case DestinoDaTecla::retida: return "retida";
    }
    return "?";
}

constexpr auto PAGINA = DestinoDaTecla::pagina;
constexpr auto DESPERTOU = DestinoDaTecla::despertou;
constexpr auto RETIDA = DestinoDaTecla::retida;

// The press that wakes the window is every key pressed while one of it is held, whatever they
// are, and ends at the release of the last; the keys after it go to the page. Only the page's
// word, its own use of the mouse, or the keyboard leaving the window change that.
TEST(Despertar, EndsTheWholeWakingPressAndNothingElse) {
    struct Caso {
        const char* nome;
        std::vector<Passo> passos;
    };
    const Caso casos[] = {
        {"no veil: every key goes to the page", {{'+', C}, {'-', C}}},
        {"a dead accent wakes the window; the keys right behind it are typed",
         {{'v'}, {'+', ACENTO, DESPERTOU}, {'-', ACENTO, RETIDA}, {'+', ACENTO}, {'-', ACENTO}, {'+', C}, {'-', C}}},
        {"AltGr held with q, in the keyboard's order",
         {{'v'}, {'+', ALTGR, DESPERTOU}, {'+', Q, RETIDA}, {'-', Q, RETIDA}, {'-', ALTGR, RETIDA}, {'+', Q}, {'-', Q}}},
        {"AltGr released before q",
         {{'v'}, {'+', ALTGR, DESPERTOU}, {'+', Q, RETIDA}, {'-', ALTGR, RETIDA}, {'-', Q, RETIDA}, {'+', C}}},
        {"Ctrl held: its S pressed twice and the repeats of Ctrl belong to the press",
         {{'v'},
          {'+', CTRL, DESPERTOU},
          {'+', CTRL, RETIDA},
          {'+', S, RETIDA},
          {'-', S, RETIDA},
          {'+', S, RETIDA},
          {'-', S, RETIDA},
          {'-', CTRL, RETIDA},
          {'+', S}}},
        {"a release of a key pressed before the veil goes where its press went",
         {{'v'}, {'+', ACENTO, DESPERTOU}, {'-', C, PAGINA}, {'-', ACENTO, RETIDA}}},
        {"the veil taken down by the page before a key", {{'v'}, {'b'}, {'+', C}}},
        {"the mouse moved: the page takes its veil away itself", {{'v'}, {'m'}, {'+', C}}},
        {"a move of the mouse during the press does not end it",
         {{'v'}, {'+', CTRL, DESPERTOU}, {'m'}, {'+', S, RETIDA}, {'-', S, RETIDA}, {'-', CTRL, RETIDA}, {'+', S}}},
        {"a press of the mouse ends the press", {{'v'}, {'+', CTRL, DESPERTOU}, {'p'}, {'+', S}, {'-', CTRL}}},
        {"the keyboard gone to another window ends the press", {{'v'}, {'+', CTRL, DESPERTOU}, {'f'}, {'+', S}}},
        {"the veil up again: the next press wakes the window again",
         {{'v'}, {'+', C, DESPERTOU}, {'-', C, RETIDA}, {'v'}, {'+', C, DESPERTOU}, {'-', C, RETIDA}}},
    };
    for (const auto& caso : casos) {
        Despertar despertar;
        for (std::size_t i = 0; i < caso.passos.size(); ++i) {
            const Passo& passo = caso.passos[i];
            switch (passo.tipo) {
                case 'v': despertar.veu(true); continue;
                case 'b': despertar.veu(false); continue;
                case 'm': despertar.mouse(false); continue;
                case 'p': despertar.mouse(true); continue;
                case 'f': despertar.sem_foco(); continue;
                default: break;
            }
            GdkEventKey tecla{};
            tecla.type = passo.tipo == '+' ? GDK_KEY_PRESS : GDK_KEY_RELEASE;
            tecla.hardware_keycode = passo.chave;
            EXPECT_EQ(nome(despertar.tecla(&tecla)), nome(passo.destino)) << caso.nome << ", step " << i;
        }
    }
}

}  // namespace
}  // namespace quintara
