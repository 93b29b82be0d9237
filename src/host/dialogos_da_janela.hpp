#pragma once
// The system dialogs standing over one of the program's windows: the file, folder, open and save
// dialogs (the toolkit's dialog, transient for the window and modal to it), the print dialog, and
// any message those put over themselves. While a modal one is open, GTK drops every close request
// its window gets, the program's own too; so the program takes them down before it closes the
// window. A close the user asks through the window manager still waits for the dialog.

typedef struct _GtkWindow GtkWindow;

namespace quintara {

// Main thread. Takes down every dialog shown over `janela`, each answered as its "Cancelar"
// answers it (nothing chosen, nothing printed or written): a message over a dialog before the
// dialog. The window then takes a close again.
void derrubar_dialogos(GtkWindow* janela);

// Main thread. Takes down, as derrubar_dialogos does, only the dialogs over `janela` through which
// what the window shows would leave it: its print dialog and every save dialog (a page's download).
// The dialogs that only choose (a folder, files to open) stay.
void derrubar_saidas(GtkWindow* janela);

}  // namespace quintara
