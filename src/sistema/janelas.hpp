#pragma once
// The host's window facility as the core sees it: every open web-view window has a unique label.
// Each call may come from any thread; the host does the work on the main thread and waits for it.

#include <string>
#include <string_view>
#include <vector>

namespace quintara {

struct DescricaoJanela {
    std::string rotulo;
    std::string endereco;  // relative to the application's origin: "index.html?doc=…"
    std::string titulo;
    int largura = 0;  // initial and minimum size of the content area, in logical pixels
    int altura = 0;
    int largura_minima = 0;
    int altura_minima = 0;
};

class Janelas {
public:
    virtual ~Janelas() = default;
    // The labels of the open windows, in the order they were opened.
    virtual std::vector<std::string> rotulos() = 0;
    // Builds and shows a window; throws Erro with the host's text (for example when the label
    // is taken).
    virtual void abrir(const DescricaoJanela& descricao) = 0;
    // Un-minimises the window; throws Erro when there is no such window.
    virtual void restaurar(std::string_view rotulo) = 0;
    // Brings the window to the front with the keyboard focus; throws Erro when there is none.
    virtual void focar(std::string_view rotulo) = 0;
    // Asks the window to close, as its close button does (a document window saves its text
    // first), after taking down the system dialogs open over it, each answered as a cancel: a
    // dialog that holds its window never keeps the program from closing it. Throws Erro when
    // there is none.
    virtual void fechar(std::string_view rotulo) = 0;
    // Closes the window without the save a document window makes when it closes (its dialogs
    // taken down as for `fechar`): its document was renamed, deleted or moved, and a save would
    // bring it back at the old path. Throws Erro when there is none.
    virtual void descartar(std::string_view rotulo) { fechar(rotulo); }
    // Has a document window's page write its pending change, and returns once it has, or has
    // failed, or a short time has passed; the window stays open. A window with nothing pending,
    // or not open, returns at once. Never from the main thread, where the page's save itself
    // runs. The default is for hosts whose windows hold no text of their own.
    virtual void salvar(std::string_view rotulo) { (void)rotulo; }
    // Takes down the dialogs open over the window through which what it shows would leave it (the
    // print dialog, a page's download's save dialog), each as its "Cancelar" does: nothing is
    // printed or written. The dialogs that only choose (a folder, files to open) stay. A window
    // without such a dialog, or not open, is left as it is. The default is for hosts without them.
    virtual void cancelar_saidas(std::string_view rotulo) { (void)rotulo; }
};

}  // namespace quintara
