// Locking from the main window. The core wipes the vault key at once, after which nothing can be
// written to a protected vault: an editor with changes not yet saved registers a save here, and
// every lock from this window (the idle lock and the lock button) first waits for those saves.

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

// A save that fails does not keep the vault open: the editor reports its own failure, and a lock
// that could be refused by any editor would leave the vault open on an unattended computer.
export async function trancarCofre(): Promise<void> {
  await Promise.allSettled([...antesDeTrancar].map(async (salvar) => salvar()))
  await comandos.trancarAgora()
}
