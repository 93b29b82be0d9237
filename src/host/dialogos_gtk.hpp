#pragma once
// The native folder, open-files and save dialogs (GtkFileChooserNative: the desktop portal's dialogs
// where there is one).

#include "sistema/dialogos.hpp"

#include <functional>

typedef struct _GtkWindow GtkWindow;

namespace quintara {

class DialogosGtk final : public Dialogos {
public:
    // `pai`: the window the dialog belongs to, asked for on the main thread when it opens.
    explicit DialogosGtk(std::function<GtkWindow*()> pai) : pai_(std::move(pai)) {}
    // Blocks the calling worker until the user answers; the dialog runs on the main thread.
    std::optional<std::filesystem::path> escolher_pasta(const std::string& titulo) override;
    // Several files, with the filter's extensions as patterns in both letter cases.
    std::optional<std::vector<ArquivoEscolhido>> escolher_arquivos(const std::string& titulo,
                                                                   const FiltroDeArquivos& filtro) override;
    // One file, no title of its own, with the filter's extensions in both letter cases.
    std::optional<std::filesystem::path> abrir_arquivo(const FiltroDeArquivos& filtro) override;
    // No parent window, title, folder or filter: the platform's defaults, with `nome` proposed.
    std::optional<std::filesystem::path> salvar_arquivo(const std::string& nome) override;

private:
    std::function<GtkWindow*()> pai_;
};

}  // namespace quintara
