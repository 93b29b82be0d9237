/*
 * Runs a task on a new pthread with a caller-chosen stack size and blocks until that thread joins.
 * Any exception the task throws is carried back through an exception_ptr.
 */
#include "comum/linha.hpp"

#include <pthread.h>

#include <exception>
#include <system_error>

namespace quintara {

namespace {

struct Trabalho {
    const std::function<void()>* tarefa;
    std::exception_ptr falha;
};

void* rodar(void* dados) {
    auto* trabalho = static_cast<Trabalho*>(dados);
    try {
        (*trabalho->tarefa)();
    } catch (...) {
        // An exception cannot leave a pthread entry function, so it is stored here and rethrown in
        // the caller after the join.
        trabalho->falha = std::current_exception();
    }
    return nullptr;
}

}  // namespace

void executar_em_linha_propria(std::size_t pilha, const std::function<void()>& tarefa) {
    pthread_attr_t atributos;
    if (int erro = pthread_attr_init(&atributos)) throw std::system_error(erro, std::generic_category());
    Trabalho trabalho{&tarefa, nullptr};
    pthread_t linha;
    int erro = pthread_attr_setstacksize(&atributos, pilha);
    if (!erro) erro = pthread_create(&linha, &atributos, rodar, &trabalho);
    // Runs whether or not creation succeeded, before any throw.
    pthread_attr_destroy(&atributos);
    if (erro) throw std::system_error(erro, std::generic_category(), "could not start the thread");
    pthread_join(linha, nullptr);
    if (trabalho.falha) std::rethrow_exception(trabalho.falha);
}

}  // namespace quintara
