#include "conta/servidor.hpp"

#include "comum/identidade.hpp"
#include "comum/url.hpp"

namespace quintara {

std::string resolver_servidor(const Config& config) {
    if (!config.servidor) return identidade().servidor_padrao;
    // A local address is accepted for testing but never used: it could be anyone's server.
    if (const auto url = analisar_url(*config.servidor); url && url->host &&
                                                          (*url->host == "localhost" || *url->host == "127.0.0.1")) {
        return identidade().servidor_padrao;
    }
    return *config.servidor;
}

}  // namespace quintara
