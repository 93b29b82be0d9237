#pragma once
// The desktop's file manager, asked to show an item.

#include <filesystem>

namespace quintara {

class GerenciadorDeArquivos {
public:
    virtual ~GerenciadorDeArquivos() = default;
    // Opens the folder that holds `item` with the item selected (or, where the file manager
    // cannot select, the folder alone). Throws Erro when the item does not exist or no file
    // manager answers.
    virtual void mostrar(const std::filesystem::path& item) = 0;
};

// org.freedesktop.FileManager1.ShowItems on the session bus; the parent folder opened with
// the default application when no file manager owns that name.
GerenciadorDeArquivos& gerenciador_de_arquivos_do_sistema();

}  // namespace quintara
