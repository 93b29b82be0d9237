#pragma once
// "Salvar imagem como" on an image of the vault that a window shows. The page shows it from bytes it
// read, through an object address, so the web view's own download of that address would know
// neither the file's name nor its type. The host asks the page which vault file the address shows
// (`cofreImagens.nomeDe`, of the window's image cache) and downloads the address under that file's
// name: the save dialog proposes it, and what is written is the bytes the page shows (decrypted
// there when the vault has a password). Only while the page still shows them: the page lets its
// images go when the vault is locked (and whenever its workspace is rebuilt), and a page that no
// longer knows the address, when the menu is chosen or when the dialog is answered, saves nothing.

#include <functional>
#include <optional>
#include <string>

typedef struct _WebKitDownload WebKitDownload;
typedef struct _WebKitWebView WebKitWebView;

namespace quintara {

// Main thread only. Starts the download of `endereco`, an object address of `vista`'s page, once
// the page has named its file; nothing when it names none.
void salvar_imagem_do_cofre(WebKitWebView* vista, const std::string& endereco);

// The vault file's name a download started by salvar_imagem_do_cofre goes under; none for any
// other download.
std::optional<std::string> nome_da_imagem_do_cofre(WebKitDownload* download);

// Once the user has chosen where `download` goes: `seguir(true)` when it may be written there,
// that is, for an image of the vault, when its page still shows it. Any other download goes on at
// once. Main thread only.
void conferir_imagem_do_cofre(WebKitDownload* download, std::function<void(bool)> seguir);

}  // namespace quintara
