#pragma once
// One answer to a request on the application's own schemes, before it is handed to the web view.

#include "comum/argumentos.hpp"

#include <string>
#include <string_view>

namespace quintara {

struct RespostaHttp {
    int status = 200;
    std::string motivo;      // the reason phrase; WebKit shows none unless we give one
    Cabecalhos cabecalhos;   // names in lower case; Content-Type among them
    Bytes corpo;

    std::string tipo() const;  // the Content-Type header, empty when absent
};

// The standard reason phrase of the statuses the host answers with.
std::string_view motivo_do_status(int status);

RespostaHttp resposta_de_texto(int status, std::string_view texto);

}  // namespace quintara
