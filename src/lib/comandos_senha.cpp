#include "lib/comandos_senha.hpp"

#include "cofre/config.hpp"
#include "cofre/protecao.hpp"
#include "cofre/vez_da_senha.hpp"
#include "comum/tarefas.hpp"
#include "cripto/senha.hpp"
#include "sistema/janelas_da_aplicacao.hpp"

namespace quintara {

// The slow part of each command (Argon2id, whole-vault passes) runs on the blocking pool; the
// command's own thread only reads its arguments, finds the vault folder and waits.

Resposta proteger_com_senha(const Argumentos& argumentos) {
    const std::string senha = argumentos.texto("senha");
    const std::filesystem::path pasta = exigir_pasta_cofre();
    // The folders are about to take neutral names: a window left open would save at a path
    // that no longer exists, showing the patient's name in its error.
    fechar_documentos_e_esperar();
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
    fechar_documentos_e_esperar();  // before the password is checked, and whatever the outcome
    tarefas::bloqueante([&] { remover_senha_do_cofre(pasta, senha); });
    return Json(nullptr);
}

// The key is wiped only after the document windows have saved what was typed in them and closed
// (a dialog over one goes with it), and the main window's print and save dialogs are cancelled:
// nothing of the locked vault is printed or written out afterwards.
Resposta trancar_agora(const Argumentos&) {
    fechar_documentos_e_esperar();
    cancelar_saidas_do_cofre();
    trancar_cofre();
    return Json(nullptr);
}

}  // namespace quintara
