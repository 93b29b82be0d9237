// The open editors of this window by document path, so that whoever is about to close, delete,
// rename or move a document, or lock the vault, can first have its pending change saved.

type Descarregar = () => Promise<void>

const editores = new Map<string, Descarregar>()

// Registers the editor of `caminho` until the returned function is called.
export function registrarEditor(caminho: string, descarregarEste: Descarregar): () => void {
  editores.set(caminho, descarregarEste)
  return () => {
    if (editores.get(caminho) === descarregarEste) editores.delete(caminho)
  }
}

// Saves the pending change of the editor of `caminho`, if one is open here, and disarms its
// closing save, so that nothing is written after the caller goes on. Never fails: a failed save
// shows in the editor's status.
export async function descarregar(caminho: string): Promise<void> {
  await editores.get(caminho)?.()
}
