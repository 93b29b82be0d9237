#include "host/pasta_para_salvar.hpp"

#include "apoio.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace quintara {
namespace {

// The desktop's folders as the toolkit reads them, from `user-dirs.dirs` in the settings folder;
// each case runs in a process of its own, so the settings folder read is this one's.
TEST(PastaParaSalvar, TheDesktopsFolderForTheKindOfFileElseTheHome) {
    teste::PastaTemporaria raiz;
    const auto configuracao = raiz.caminho() / "config";
    const auto imagens = raiz.caminho() / "Imagens";
    const auto documentos = raiz.caminho() / "Documentos";
    std::filesystem::create_directories(configuracao);
    ASSERT_EQ(setenv("XDG_CONFIG_HOME", configuracao.c_str(), 1), 0);
    const std::filesystem::path casa = g_get_home_dir();

    struct Caso {
        const char* onde;
        bool nomeadas;  // the desktop names both folders
        bool existem;   // and they are there
        const char* nome;
        std::filesystem::path pasta;
    };
    const Caso casos[] = {
        {"an image", true, true, "Foto 1.png", imagens},
        {"an image, its extension in capitals", true, true, "exame.JPEG", imagens},
        {"a spreadsheet", true, true, "relatório de março.csv", documentos},
        {"a name without extension", true, true, "Sem nome", documentos},
        {"the folders named but not there", true, false, "Foto 1.png", casa},
        {"no folder named", false, false, "relatório.csv", casa},
    };
    for (const Caso& caso : casos) {
        std::filesystem::remove_all(imagens);
        std::filesystem::remove_all(documentos);
        std::ofstream(configuracao / "user-dirs.dirs")
            << (caso.nomeadas ? "XDG_PICTURES_DIR=\"" + imagens.string() + "\"\nXDG_DOCUMENTS_DIR=\"" +
                                    documentos.string() + "\"\n"
                              : std::string());
        if (caso.existem) {
            std::filesystem::create_directory(imagens);
            std::filesystem::create_directory(documentos);
        }
        g_reload_user_special_dirs_cache();
        EXPECT_EQ(pasta_para_salvar(caso.nome), caso.pasta) << caso.onde;
    }
}

}  // namespace
}  // namespace quintara
