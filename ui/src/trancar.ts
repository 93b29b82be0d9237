// Locking from the main window. The core wipes the vault key at once, after which nothing can be
// written to a protected vault: an editor with changes not yet saved registers a save here, and
// every lock from this window (the idle lock and the lock button) first waits for those saves, as
// does the closing of the window.

import { comandos } from './ponte'

export type SalvarPendente = () => Promise<unknown>

const antesDeTrancar = new Set<SalvarPendente>()

// Registers `salvar` until the returned function is called (when the editor goes away).
export function salvarAntesDeTrancar(salvar: SalvarPendente): () => void {
  antesDeTrancar.add(salvar)
  return () => {
    antesDeTrancar.delete(salvar)
  }
}

// Writes every editor's pending change and disarms its closing save. Never fails: a save that
// fails is reported by its editor, and must not keep the vault open on an unattended computer.
export async function salvarPendentes(): Promise<void> {
  await Promise.allSettled([...antesDeTrancar].map(async (salvar) => salvar()))
}

export async function trancarCofre(): Promise<void> {
  await salvarPendentes()
  await comandos.trancarAgora()
}
