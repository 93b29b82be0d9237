#include "lib/comandos_senha.hpp"

#include "cofre/config.hpp"
#include "cofre/protecao.hpp"
#include "cofre/vez_da_senha.hpp"
#include "comum/tarefas.hpp"
#include "cripto/senha.hpp"
#include "sistema/janelas_da_aplicacao.hpp"
#include "sistema/servicos.hpp"

#include <exception>

namespace quintara {

namespace {

// Asks the document windows to close and never fails: the host handles the requests later, and
// a host that cannot even list its windows must not keep the vault from locking.
void fechar_documentos() {
    try {
        fechar_janelas_documento(janelas());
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

Resposta trancar_agora(const Argumentos&) {
    trancar_cofre();
    fechar_documentos();
    return Json(nullptr);
}

}  // namespace quintara
