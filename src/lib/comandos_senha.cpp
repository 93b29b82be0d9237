#include "lib/comandos_senha.hpp"

#include "cofre/config.hpp"
#include "cofre/protecao.hpp"
#include "cofre/vez_da_senha.hpp"
#include "comum/tarefas.hpp"
#include "cripto/senha.hpp"
#include "sistema/janelas_da_aplicacao.hpp"
#include "sistema/servicos.hpp"

#include <chrono>
#include <exception>

namespace quintara {

namespace {

// How long the document windows get to save their text and close; a window that takes longer
// does not keep the vault open.
constexpr std::chrono::milliseconds PRAZO_PARA_FECHAR{3000};

// Asks the document windows to close and waits until they have, or until the time is up. Each
// saves its text as it closes, through the main thread, so this runs on a worker thread. Never
// fails: a host that cannot even list its windows must not keep the vault from locking.
void fechar_documentos() {
    try {
        Janelas& todas = janelas();
        esperar_fecharem(todas, fechar_janelas_documento(todas), PRAZO_PARA_FECHAR);
    } catch (const std::exception&) {
    }
}

}  // namespace

// The slow part of each command (Argon2id, whole-vault passes) runs on the blocking pool; the
// command's own thread only reads its arguments, finds the vault folder and waits.

Resposta proteger_com_senha(const Argumentos& argumentos) {
    const std::string senha = argumentos.texto("senha");
    const std::filesystem::path pasta = exigir_pasta_cofre();
    return Json(tarefas::bloqueante([&] { return proteger_cofre(pasta, senha); }));
}

Resposta abrir_cofre(const Argumentos& argumentos) {
    const std::string senha = argumentos.texto("senha");
    const std::filesystem::path pasta = exigir_pasta_cofre();
    tarefas::bloqueante([&] { abrir_cofre_com_senha(pasta, senha); });
    return Json(nullptr);
}

Resposta abrir_com_codigo(const Argumentos& argumentos) {
    const std::string codigo = argumentos.texto("codigo");
    const std::string nova = argumentos.texto("novaSenha");
    validar_senha(nova);  // before the vault folder is even looked for
    const std::filesystem::path pasta = exigir_pasta_cofre();
    tarefas::bloqueante([&] { abrir_cofre_com_codigo(pasta, codigo, nova); });
    return Json(nullptr);
}

Resposta trocar_senha(const Argumentos& argumentos) {
    const std::string atual = argumentos.texto("atual");
    const std::string nova = argumentos.texto("nova");
    const std::filesystem::path pasta = exigir_pasta_cofre();
    tarefas::bloqueante([&] { trocar_senha_do_cofre(pasta, atual, nova); });
    return Json(nullptr);
}

Resposta remover_senha(const Argumentos& argumentos) {
    const std::string senha = argumentos.texto("senha");
    const std::filesystem::path pasta = exigir_pasta_cofre();
    fechar_documentos();  // before the password is checked, and whatever the outcome
    tarefas::bloqueante([&] { remover_senha_do_cofre(pasta, senha); });
    return Json(nullptr);
}

// The key is wiped only after the document windows have saved what was typed in them and closed.
Resposta trancar_agora(const Argumentos&) {
    fechar_documentos();
    trancar_cofre();
    return Json(nullptr);
}

}  // namespace quintara
