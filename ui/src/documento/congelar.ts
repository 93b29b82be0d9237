// While the vault folder is being switched, the editors of the old vault take no edits. Each
// editor writes what was typed before into the vault it was typed for and then sends nothing
// more, so that no key pressed after the folder was picked can reach the new vault. A cancelled
// picker gives the editors back as they were; another folder builds the workspace afresh, and the
// editors of the new one are not frozen. The main window tells its document windows through a
// channel shared by the windows of the application (same origin).

export interface Congelavel {
  // Stops taking edits at once, then writes the pending change; resolves once written (or failed).
  congelar: () => Promise<void>
  // Takes edits again.
  descongelar: () => void
}

const CANAL = 'cofre-troca-de-pasta'
type Aviso = 'congelar' | 'descongelar'

const editores = new Set<Congelavel>()
// The editors frozen by the switch under way; none while no switch is under way.
let congelados: Set<Congelavel> | null = null

// Registers an editor of this window until the returned function is called. An editor that comes
// while a switch is under way (a tab opened meanwhile) is frozen at once.
export function registrarCongelavel(editor: Congelavel): () => void {
  editores.add(editor)
  if (congelados) {
    congelados.add(editor)
    void editor.congelar()
  }
  return () => {
    editores.delete(editor)
    congelados?.delete(editor)
  }
}

// Freezes every editor of this window; resolves once each has written its pending change.
export async function congelarEditores(): Promise<void> {
  const jaCongelados = congelados ?? new Set<Congelavel>()
  congelados = jaCongelados
  const novos = [...editores].filter((editor) => !jaCongelados.has(editor))
  for (const editor of novos) jaCongelados.add(editor)
  await Promise.allSettled(novos.map(async (editor) => editor.congelar()))
}

// Gives every frozen editor of this window back its edits.
export function descongelarEditores(): void {
  const eram = congelados
  congelados = null
  for (const editor of eram ?? []) editor.descongelar()
}

// The workspace of the frozen editors is gone: the editors that come now belong to the next one.
export function encerrarCongelamento(): void {
  congelados = null
}

let canal: BroadcastChannel | undefined
function avisar(aviso: Aviso): void {
  canal ??= new BroadcastChannel(CANAL)
  canal.postMessage(aviso)
}

// In the main window, as "Trocar pasta" is pressed: its editors and those of the document windows.
export async function congelarParaTrocarPasta(): Promise<void> {
  avisar('congelar')
  await congelarEditores()
}

// In the main window, when the picker was cancelled or failed, or the same vault was chosen again.
export function descongelarDepoisDaTroca(): void {
  avisar('descongelar')
  descongelarEditores()
}

// In a document window: follows the main window's switch. Answers the function that stops.
export function seguirTrocaDePasta(): () => void {
  const ouvinte = new BroadcastChannel(CANAL)
  ouvinte.onmessage = (evento: MessageEvent<Aviso>) => {
    if (evento.data === 'congelar') void congelarEditores()
    else if (evento.data === 'descongelar') descongelarEditores()
  }
  return () => ouvinte.close()
}
