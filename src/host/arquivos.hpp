#pragma once
// The front-end files carried inside the executable, brotli-compressed, and how the app://
// scheme serves them: decompressed, with their Content-Type, "nosniff" and the content-security
// policy on every answer (a 404 included).

#include "host/http.hpp"

#include <cstddef>
#include <span>
#include <string_view>

namespace quintara {

struct ArquivoEmbutido {
    std::string_view caminho;     // "/index.html", "/assets/index-….js"
    std::string_view comprimido;  // brotli stream
    std::size_t tamanho;          // bytes once decompressed
};

// The files of ui/dist, compressed at build time (generated source).
std::span<const ArquivoEmbutido> arquivos_da_frente();

// The Content-Type of a served path, by its extension.
std::string_view tipo_de_conteudo(std::string_view caminho);

// Decompresses one file; throws std::runtime_error when the stream is damaged or its size is
// not the recorded one.
Bytes descomprimir(const ArquivoEmbutido& arquivo);

// The answer to `metodo` `caminho` (the path of an app:// address, without its query).
RespostaHttp servir_arquivo(std::span<const ArquivoEmbutido> arquivos, std::string_view metodo,
                            std::string_view caminho, std::string_view politica);

}  // namespace quintara
