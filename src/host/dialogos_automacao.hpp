#pragma once
// File dialogs answered by an automated test instead of the user. Exists only in a program
// started with --automacao and given a queue: the file named by COFRE_AUTOMACAO_DIALOGOS holds
// one answer per line, each a JSON value, taken from the top:
//   "/some/folder"          the folder chosen (a folder dialog), or the file (a save or
//                           open-file dialog)
//   ["/a.png", …]           the files chosen, in order (an open-files dialog); an element
//                           {"erro": "sentence"} is an entry that is not a local file
//   null                    the user cancelled
//   {"erro": "sentence"}    the facility failed with that sentence

#include "sistema/dialogos.hpp"

#include <filesystem>
#include <mutex>

namespace quintara {

class DialogosDeAutomacao final : public Dialogos {
public:
    explicit DialogosDeAutomacao(std::filesystem::path fila) : fila_(std::move(fila)) {}
    // Takes the queue's first answer and removes it from the file. An empty or missing queue,
    // or a line that is none of the three forms, is a failure: a test that forgot an answer must
    // not look like a user who cancelled.
    std::optional<std::filesystem::path> escolher_pasta(std::string_view janela, const std::string& titulo) override;
    std::optional<std::vector<ArquivoEscolhido>> escolher_arquivos(std::string_view janela, const std::string& titulo,
                                                                   const FiltroDeArquivos& filtro) override;
    std::optional<std::filesystem::path> abrir_arquivo(std::string_view janela,
                                                       const FiltroDeArquivos& filtro) override;
    std::optional<std::filesystem::path> salvar_arquivo(std::string_view janela, const std::string& nome) override;

private:
    // A path answer (folder, open-file or save dialog): null, a path or {"erro": …}.
    std::optional<std::filesystem::path> tirar_caminho();
    std::filesystem::path fila_;
    std::mutex vez_;  // dialogs come from worker threads
};

}  // namespace quintara
