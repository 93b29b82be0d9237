#pragma once
// Leftovers of interrupted writes: a crash or a failed rename leaves "<name>.salvando" beside
// the file it was to replace, holding whatever it was given, plain patient text included, and
// nothing ever reads it again. The whole-vault passes delete them.

#include <filesystem>

namespace quintara {

// Deletes every temporary file of an atomic write of a document or a patient record that the
// vault walk reaches (listar_temporarios_cofre), one at a time under the vault's write lock.
// One whose writer, in this process or another, is still at work is kept
// (apagar_temporario_largado). None is the only copy of a saved text: the file it was to
// replace still holds the last save. Throws Erro with the system's description when one cannot
// be deleted.
void apagar_sobras_de_gravacao(const std::filesystem::path& pasta_cofre);

}  // namespace quintara
