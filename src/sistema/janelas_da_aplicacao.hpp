#pragma once
// The application's windows as the core names them: "main", the one panel window "painel", and
// one window per document path, labelled "doc-" and 16 hexadecimal digits. The labels decide
// what each window may send (the access lists), so they are part of the security design.

#include "sistema/janelas.hpp"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quintara {

inline constexpr std::string_view ROTULO_PRINCIPAL = "main";
inline constexpr std::string_view ROTULO_PAINEL = "painel";
inline constexpr std::string_view PREFIXO_DOCUMENTO = "doc-";

// "doc-" and the first 8 bytes of the SHA-256 of the path's UTF-8 bytes exactly as given, in
// lower-case hexadecimal: two spellings of one path get two labels.
std::string rotulo_janela_documento(std::string_view caminho);

// An open window, found by label. Its calls go to the host; the window may have closed since it
// was found, and then they throw Erro.
class JanelaAberta {
public:
    JanelaAberta(Janelas& janelas, std::string rotulo) : janelas_(&janelas), rotulo_(std::move(rotulo)) {}
    const std::string& rotulo() const { return rotulo_; }
    void restaurar() const { janelas_->restaurar(rotulo_); }
    void focar() const { janelas_->focar(rotulo_); }
    void fechar() const { janelas_->fechar(rotulo_); }
    void descartar() const { janelas_->descartar(rotulo_); }
    void salvar() const { janelas_->salvar(rotulo_); }

private:
    Janelas* janelas_;
    std::string rotulo_;
};

std::optional<JanelaAberta> achar_janela(Janelas& janelas, std::string_view rotulo);

// Asks each of the windows `rotulos` to close; one that fails to (gone already, refusing) does
// not stop the others. Answers the labels of the windows that were asked.
std::vector<std::string> pedir_que_fechem(Janelas& janelas, const std::vector<std::string>& rotulos);

// Asks every document window to close (locking the vault, removing its password). A window that
// fails to close does not stop the others. Answers the labels of the windows that were asked.
std::vector<std::string> fechar_janelas_documento(Janelas& janelas);

// Waits until none of the windows `rotulos` is open any more, at most `limite`; answers whether
// they all closed. A document window saves its text before it closes, which takes a moment.
bool esperar_fecharem(Janelas& janelas, const std::vector<std::string>& rotulos, std::chrono::milliseconds limite);

// How long the document windows get to save their text and close before the vault changes
// under them; a window that takes longer does not hold the change back.
inline constexpr std::chrono::milliseconds PRAZO_PARA_FECHAR{3000};

// Asks every document window of the installed host to close and waits, at most
// PRAZO_PARA_FECHAR, until they have: each saves its text as it closes, through the main thread,
// so this runs on a worker thread. Used before the vault changes under them (locking, choosing
// another folder, protecting, removing the password). Never fails: without a host no window is
// open, and a host that cannot even list its windows must not hold the change back.
void fechar_documentos_e_esperar();

// Cancels the print and save dialogs open over the main window and the document windows of the
// installed host (Janelas::cancelar_saidas): the vault is locking, and nothing a dialog would print
// or write of it may come after the lock. The panel window's are left. Never fails.
void cancelar_saidas_do_cofre();

}  // namespace quintara
