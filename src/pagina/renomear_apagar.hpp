#pragma once
// Giving a document a new title, deleting a document or an emptied patient folder, and showing
// an item in the system's file manager.

#include "comum/comando.hpp"

#include <string_view>

namespace quintara {

// `caminho`, `titulo`: renames the document in its folder to "<date prefix><cleaned
// title>.<extension in lower case>" (the prefix is the old name's "YYYY-MM-DD " when it has
// one), carries its versions along and closes the window of the old path. A name that only
// changes letter case is allowed when the name found there is the document itself; anything
// else already there is never replaced. Answers the new vault-relative path.
Resposta renomear_documento(const Argumentos& argumentos);

// `caminho`: sends the document (image, md or pdf in a patient folder) and its versions to the
// recycle bin and closes its window. Answers null.
Resposta apagar_documento(const Argumentos& argumentos);

// `pasta`: sends "Pacientes/<name>" or "Encerrados/<name>", with its versions, to the recycle
// bin, only when no document is left in it. Answers null.
Resposta apagar_pasta(const Argumentos& argumentos);

// `caminho`: asks the file manager to show the item selected in its folder. Works while the
// vault is locked: nothing is read. Answers null.
Resposta mostrar_na_pasta(const Argumentos& argumentos);

// True when `texto` has at least eleven bytes, its first four are ASCII digits, bytes 5 and 8
// (counting from 1) are "-" and byte 11 is a space: the date kept at the head of a renamed name.
bool tem_prefixo_de_data(std::string_view texto);

}  // namespace quintara
