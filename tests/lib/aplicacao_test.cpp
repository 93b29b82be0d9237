/*
 * Checks that the app context refers to the shared identity and carries both access lists.
 */
#include "lib/aplicacao.hpp"

#include <gtest/gtest.h>

namespace quintara {
namespace {

TEST(Aplicacao, ContextCarriesTheAccessLists) {
    const ContextoAplicacao contexto = montar_contexto();
    EXPECT_EQ(&contexto.identidade, &identidade());
    EXPECT_EQ(contexto.acesso.capacidades().size(), 2u);
}

}  // namespace
}  // namespace quintara
