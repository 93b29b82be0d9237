#pragma once
// The vault commands the router answers itself: the patient list, a folder's documents, a
// document's text or a PDF's bytes, its versions and one version's text, and closing or reopening a patient.

#include "lib/roteador.hpp"

namespace quintara {

// The patient list: PacienteCofre records, active first, then by name.
Resposta pacientes_cofre(const Argumentos& argumentos);

// `pasta`: its md and pdf documents ({caminho, nome, tipo, alterado_em}), greatest name first;
// the empty list for a folder that does not exist.
Resposta documentos(const Argumentos& argumentos);

// `caminho`: the text of a ".md" document (exactly that extension), decrypted when sealed.
Resposta ler_documento(const Argumentos& argumentos);

// `caminho`: the document's versions ({id, quando}), newest first; the empty list when it has
// none. Only names are read, so a locked vault lists them too.
Resposta versoes(const Argumentos& argumentos);

// `caminho`: the bytes of a PDF (extension "pdf" in any case), decrypted when sealed.
Resposta ler_pdf(const Argumentos& argumentos);

// `caminho`, `id`: the text of one version, `id` being a plain ".md" name of its history.
Resposta ler_versao(const Argumentos& argumentos);

// `caminho`, `encerrar`: moves the folder to "Encerrados" (true) or back to "Pacientes" (false)
// under its own name, with its history, and records the closing time in its record (cleared
// when reopening). The document windows open below it write their text and close first, so a
// worker thread runs it. Answers the folder's new vault-relative path.
Resposta encerrar_paciente(const Argumentos& argumentos);

}  // namespace quintara
