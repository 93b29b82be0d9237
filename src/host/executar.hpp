#pragma once
// The program's start: assembles the host, builds the application context on a thread of its
// own, and runs the event loop on the main thread until the last window has closed.

namespace quintara {

// `--automacao`: every web view is created "controlled by automation", so that a WebDriver
// session (WebKitWebDriver) can drive the real windows. Only then may the test also answer the
// file dialogs (COFRE_AUTOMACAO_DIALOGOS names the queue, see dialogos_automacao.hpp) and give
// the disk probe's raw answer (COFRE_AUTOMACAO_DISCO); without the flag both are ignored. Answers the process's exit status: 101
// when the host cannot be built or run, after "erro ao iniciar o Ruzud: <reason>" on stderr.
int executar(int argc, char** argv);

}  // namespace quintara
