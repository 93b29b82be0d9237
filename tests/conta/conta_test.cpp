/*
 * Table tests for two account helpers: resolver_servidor, which picks the server address in effect
 * from a Config, and validar_codigo, which decides whether a text has the platform id form.
 */
#include "comum/identidade.hpp"
#include "conta/codigo.hpp"
#include "conta/servidor.hpp"

#include <gtest/gtest.h>

namespace quintara {
namespace {

TEST(Servidor, AddressInEffect) {
    const std::string padrao = identidade().servidor_padrao;
    struct Caso {
        std::optional<std::string> guardado;
        std::string em_vigor;
    } casos[] = {
        {std::nullopt, padrao},
        {"https://painel.exemplo.com", "https://painel.exemplo.com"},
        {"https://painel.exemplo.com/", "https://painel.exemplo.com/"},  // used as stored
        {"http://localhost:3000", padrao},
        {"https://LOCALHOST", padrao},
        {"http://127.0.0.1", padrao},
        {"ftp://127.0.0.1:21", padrao},
        {"http://127.1:8080", padrao},         // the parser's form of the host decides
        {"http://[::1]:8080", "http://[::1]:8080"},
        {"http://127.0.0.2", "http://127.0.0.2"},
        {"http://localhost.exemplo.com", "http://localhost.exemplo.com"},
        {"painel.exemplo.com", "painel.exemplo.com"},  // not a URL: used unchanged
        {"", ""},
    };
    for (const Caso& caso : casos) {
        Config config;
        config.servidor = caso.guardado;
        // The streamed text names the failing case, and an unset value prints as <unset>.
        EXPECT_EQ(resolver_servidor(config), caso.em_vigor) << caso.guardado.value_or("<unset>");
    }
}

TEST(Codigo, PlatformIdForm) {
    // By the cases, a valid code is 1 to 40 ASCII hex digits and hyphens, in either case. A letter
    // past f, a space, a slash, an underscore or a full-width letter makes it fail.
    struct Caso {
        std::string codigo;
        bool valido;
    } casos[] = {
        {"0", true},
        {"3f2a-BC19-0000", true},
        {std::string(40, 'a'), true},
        {std::string(41, 'a'), false},
        {"", false},
        {"g", false},
        {"12 3", false},
        {"../x", false},
        {"ａ", false},  // full-width letter
        {"abc_def", false},
    };
    for (const Caso& caso : casos) EXPECT_EQ(validar_codigo(caso.codigo), caso.valido) << caso.codigo;
}

}  // namespace
}  // namespace quintara
