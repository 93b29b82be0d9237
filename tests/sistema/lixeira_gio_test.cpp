#include "apoio.hpp"

#include "sistema/lixeira.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace quintara {
namespace {

// GLib reads XDG_DATA_HOME once per process; CTest runs each test in a process of its own.
TEST(LixeiraGio, MovesToTheFreedesktopTrashWithItsOriginalPath) {
    teste::PastaTemporaria raiz;
    ::setenv("XDG_DATA_HOME", (raiz.caminho() / "dados").c_str(), 1);
    const auto doc = raiz.caminho() / "Cofre" / "Pacientes" / "Ana" / "2024-05-02 Anamnese.md";
    teste::escrever_arquivo(doc, "texto");
    lixeira_do_sistema().mover(doc);
    EXPECT_FALSE(std::filesystem::exists(doc));
    const auto lixo = raiz.caminho() / "dados" / "Trash";
    EXPECT_EQ(teste::ler_arquivo(lixo / "files" / "2024-05-02 Anamnese.md"), "texto");
    const std::string info = teste::ler_arquivo(lixo / "info" / "2024-05-02 Anamnese.md.trashinfo");
    EXPECT_NE(info.find("Path=" + (raiz.caminho() / "Cofre" / "Pacientes" / "Ana").string() + "/2024-05-02%20Anamnese.md"),
              std::string::npos)
        << info;
    EXPECT_ANY_THROW(lixeira_do_sistema().mover(doc));  // already gone
}

}  // namespace
}  // namespace quintara
