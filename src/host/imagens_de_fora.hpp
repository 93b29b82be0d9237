#pragma once
// Images that other programs hand over reach the document editor. The web view gives a page
// neither the image data of a paste from another program's clipboard nor the files of a drop from
// another program, and writes a copied or dropped file's address into the text instead. So the
// host takes them itself, and only from an act of the user:
// - a paste key (Ctrl+V, Shift+Insert, Paste), or the context menu's "Colar", while another program
//   owns the clipboard: the image files it holds as files, else an image it holds as data when it
//   offers no text;
// - a drop of image files dragged in from another program.
// The page's `cofreImagensDeFora.pedir` says which editor they are for (the one with the focus, or
// the one under the drop) and its destination folder, or that none takes them; each image is then
// stored by the `colar_imagem` command, sent as this window, and `cofreImagensDeFora.entregar`
// hands that editor the stored paths or the failure. Anything else (a clipboard or a drag of this
// program, text, a paste no editor takes) is left to the web view as before.

#include "host/ponte.hpp"

#include <chrono>
#include <functional>
#include <string>

typedef struct _GtkWindow GtkWindow;
typedef struct _WebKitWebView WebKitWebView;

namespace quintara {

// Main thread only; for the life of the window. Keys typed after a paste from another program wait
// behind it `espera_das_teclas` at most. Answers the paste the window's context menu offers as
// its "Colar": the paste keys' own, valid for the life of the view.
std::function<void()> receber_imagens_de_fora(GtkWindow* janela, WebKitWebView* vista, std::string rotulo,
                                              Despachar despachar, std::chrono::milliseconds espera_das_teclas);

}  // namespace quintara
