/*
 * Returns executar's result for the command line as the exit status.
 */
#include "host/executar.hpp"

int main(int argc, char** argv) {
    return quintara::executar(argc, argv);
}
