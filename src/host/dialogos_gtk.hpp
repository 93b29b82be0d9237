#pragma once
// The native folder, open-files and save dialogs (GtkFileChooserNative: the desktop portal's dialogs
// where there is one).

#include "sistema/dialogos.hpp"

#include <functional>
#include <string_view>

typedef struct _GtkWindow GtkWindow;

namespace quintara {

class DialogosGtk final : public Dialogos {
public:
    // `janela_de`: the open window of a label, nullptr when there is none; asked on the main
    // thread as a dialog opens.
    explicit DialogosGtk(std::function<GtkWindow*(std::string_view rotulo)> janela_de)
        : janela_de_(std::move(janela_de)) {}
    // Each blocks the calling worker until the user answers; the dialog runs on the main thread,
    // over the window labelled `janela` and modal to it.
    std::optional<std::filesystem::path> escolher_pasta(std::string_view janela, const std::string& titulo) override;
    // Several files, with the filter's extensions as patterns in both letter cases.
    std::optional<std::vector<ArquivoEscolhido>> escolher_arquivos(std::string_view janela, const std::string& titulo,
                                                                   const FiltroDeArquivos& filtro) override;
    // One file, no title of its own, with the filter's extensions in both letter cases.
    std::optional<std::filesystem::path> abrir_arquivo(std::string_view janela,
                                                       const FiltroDeArquivos& filtro) override;
    // No title or filter: the platform's defaults, with `nome` proposed in the user's folder for
    // its kind (pasta_para_salvar).
    std::optional<std::filesystem::path> salvar_arquivo(std::string_view janela, const std::string& nome) override;

private:
    std::function<GtkWindow*(std::string_view rotulo)> janela_de_;
};

}  // namespace quintara
