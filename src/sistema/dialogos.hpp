#pragma once
// Native file dialogs. Each call blocks the calling worker thread until the user answers; the
// dialog itself runs on the main thread.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quintara {

// One file-type filter of an open dialog: the name the user sees and the extensions it shows,
// matched without regard to letter case ("png" shows "foto.PNG" too).
struct FiltroDeArquivos {
    std::string nome;
    std::vector<std::string> extensoes;
};

// One entry the user chose: a local file, or, for an entry that is not one (a remote location),
// the facility's text saying so, for the caller to report when it comes to that entry.
struct ArquivoEscolhido {
    std::filesystem::path caminho;  // empty when the entry is not a local file
    std::string erro;
};

// Each dialog belongs to the window whose page asked for it, `janela` (that window's label): it
// stands over that window, modal to it, and that window has the front back when it closes. A
// window that has gone meanwhile leaves the dialog standing alone.
class Dialogos {
public:
    virtual ~Dialogos() = default;
    // The chosen folder, nullopt when the user cancels; throws Erro with the facility's text
    // (for example when the choice is not a local folder).
    virtual std::optional<std::filesystem::path> escolher_pasta(std::string_view janela, const std::string& titulo) = 0;
    // Several files to open, in the order the dialog gives them; nullopt when the user cancels.
    virtual std::optional<std::vector<ArquivoEscolhido>> escolher_arquivos(std::string_view janela,
                                                                           const std::string& titulo,
                                                                           const FiltroDeArquivos& filtro) = 0;
    // One file to open, shown with `filtro` and no title, folder or name of the caller's own;
    // nullopt when the user cancels; throws Erro with the facility's text (for example when the
    // choice is not a local file).
    virtual std::optional<std::filesystem::path> abrir_arquivo(std::string_view janela,
                                                               const FiltroDeArquivos& filtro) = 0;
    // Where to save a file, proposing `nome` as its name in one of the user's own folders, with
    // the platform's own title and filters; nullopt when the user cancels; throws Erro with the
    // facility's text (for example when the choice is not a local file).
    virtual std::optional<std::filesystem::path> salvar_arquivo(std::string_view janela, const std::string& nome) = 0;
};

// A shell pattern for file names with `extensao` in any letter case, for dialog filters that
// match patterns case-sensitively: "png" gives "*.[pP][nN][gG]".
inline std::string padrao_sem_caixa(std::string_view extensao) {
    std::string padrao = "*.";
    for (const char c : extensao) {
        const bool minuscula = c >= 'a' && c <= 'z', maiuscula = c >= 'A' && c <= 'Z';
        if (minuscula || maiuscula) {
            padrao += '[';
            padrao += minuscula ? c : static_cast<char>(c - 'A' + 'a');
            padrao += minuscula ? static_cast<char>(c - 'a' + 'A') : c;
            padrao += ']';
        } else {
            padrao += c;
        }
    }
    return padrao;
}

}  // namespace quintara
