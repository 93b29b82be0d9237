/*
 * Tests the choice of which professional the panel shows, given a user and the saved settings.
 * Only the role text "profissional", exactly as written, returns the user's own id, even when that
 * id is absent or empty. For any other role, a setting that is present wins, even when it is
 * empty; otherwise the user's own id is used.
 */
#include "painel/profissional.hpp"

#include <gtest/gtest.h>

namespace quintara {
namespace {

TEST(EscolherProfissional, OnlyTheExactProfessionalRoleIgnoresTheSetting) {
    const std::optional<std::string> nenhum;
    const std::optional<std::string> proprio = "p-proprio";
    const std::optional<std::string> ajuste = "p-ajuste";
    const std::optional<std::string> estranho = "não é um id/..";  // copied as it is; checked later
    struct Caso {
        std::string papel;
        std::optional<std::string> profissional_id;
        std::optional<std::string> configurado;
        std::optional<std::string> esperado;
    } casos[] = {
        {"profissional", proprio, ajuste, proprio},
        {"profissional", proprio, nenhum, proprio},
        {"profissional", nenhum, ajuste, nenhum},
        {"profissional", nenhum, nenhum, nenhum},
        {"profissional", std::string(), ajuste, std::string()},  // an empty own id is still the one
        {"responsavel", proprio, ajuste, ajuste},
        {"responsavel", proprio, nenhum, proprio},
        {"responsavel", nenhum, nenhum, nenhum},
        {"responsavel", nenhum, estranho, estranho},
        {"recepcao", nenhum, ajuste, ajuste},
        {"recepcao", proprio, nenhum, proprio},
        {"", proprio, ajuste, ajuste},
        {"", nenhum, nenhum, nenhum},
        {"Profissional", proprio, ajuste, ajuste},  // only the exact text counts as the role
        {"profissional ", proprio, ajuste, ajuste},
        {"responsavel", proprio, std::string(), std::string()},  // a set setting wins even empty
    };
    // Builds a fresh Usuario and Config for each case, so no field carries over from an earlier
    // case.
    for (const Caso& caso : casos) {
        Usuario usuario;
        usuario.papel = caso.papel;
        usuario.profissional_id = caso.profissional_id;
        Config config;
        config.profissional = caso.configurado;
        EXPECT_EQ(escolher_profissional_painel(usuario, config), caso.esperado)
            << "papel \"" << caso.papel << "\", id " << caso.profissional_id.value_or("<none>") << ", setting "
            << caso.configurado.value_or("<unset>");
    }
}

}  // namespace
}  // namespace quintara
