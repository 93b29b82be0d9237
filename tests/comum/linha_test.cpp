/*
 * Checks that executar_em_linha_propria runs its task on a different thread with the requested
 * stack size, returns only after the task ends, and rethrows the task's exception to the caller.
 */
#include "comum/linha.hpp"

#include <gtest/gtest.h>

#include <pthread.h>

#include <stdexcept>

namespace quintara {
namespace {

TEST(Linha, RunsOnAThreadWithTheAskedStackAndWaitsForIt) {
    std::size_t pilha = 0;
    pthread_t chamador = pthread_self();
    bool outra_linha = false;
    // Capturing these locals by reference works only because the call blocks until the task has
    // finished.
    executar_em_linha_propria(8 * 1024 * 1024, [&] {
        pthread_attr_t atributos;
        ASSERT_EQ(pthread_getattr_np(pthread_self(), &atributos), 0);
        pthread_attr_getstacksize(&atributos, &pilha);
        pthread_attr_destroy(&atributos);
        outra_linha = !pthread_equal(chamador, pthread_self());
    });
    EXPECT_TRUE(outra_linha);
    EXPECT_EQ(pilha, 8u * 1024 * 1024);
}

TEST(Linha, TheTasksExceptionIsRethrownToTheCaller) {
    EXPECT_THROW(executar_em_linha_propria(1 << 20, [] { throw std::runtime_error("falhou"); }), std::runtime_error);
}

}  // namespace
}  // namespace quintara
