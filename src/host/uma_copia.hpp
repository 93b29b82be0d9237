#pragma once
// One program per user session. The first launch holds the application's id on the session bus
// (GApplication's own uniqueness); a later launch asks that copy, over the bus, to show its main
// window, and ends once the copy has answered that it will. A copy that is ending says so, or
// goes without answering (its loop already over): the launch then waits for it to go and runs
// as the one copy itself. Either way a launch ends with a main window on screen, also when it
// comes while the program is closing. A copy that stays without our method for as long as an
// ending one is given (an older build, open across an upgrade) gets GApplication's own
// activation instead, and the launch ends once that call is answered. Without a session bus
// every launch runs on its own.

#include <functional>
#include <string>

typedef struct _GDBusConnection GDBusConnection;
typedef struct _GtkApplication GtkApplication;

namespace quintara {

// The application under `identificador`, registered as this session's one copy; or null when
// the copy holding the id has taken this launch. Throws Erro, saying what the copy answered,
// when the bus fails otherwise, or when that copy neither takes the launch nor goes. Needs GTK
// initialised.
GtkApplication* tornar_se_a_copia(const std::string& identificador);

// On the one copy: answers each later launch with `mostrar`, run on the main thread, which says
// whether a main window is, or will be, on screen; false means the program is ending, and that
// launch runs on its own once this process has gone. Answers until destroyed.
class AtendimentoDeAberturas {
public:
    AtendimentoDeAberturas(GtkApplication* aplicacao, std::function<bool()> mostrar);
    ~AtendimentoDeAberturas();
    AtendimentoDeAberturas(const AtendimentoDeAberturas&) = delete;
    AtendimentoDeAberturas& operator=(const AtendimentoDeAberturas&) = delete;

    // What the method call carries to `mostrar`; for the bus's handler only.
    GtkApplication* aplicacao() const { return aplicacao_; }
    bool mostrar() const { return mostrar_(); }

private:
    GtkApplication* aplicacao_;
    std::function<bool()> mostrar_;
    GDBusConnection* conexao_ = nullptr;
    unsigned registro_ = 0;
};

}  // namespace quintara
