// Images that another program hands over: a paste from its clipboard, a drop of its files. The web
// view gives the page neither their data nor their files, so the host takes them on the user's
// paste key or drop, asks here which editor they are for (`pedir`), stores each through the core
// and hands that editor the stored paths or the failure (`entregar`). The page never chooses what
// is read: it only names the editor, and its folder, that takes them.

import { sobOVeu } from '../comum/ocioso'

export interface ReceptorDeImagens {
  // The element holding the editor's text, or null while there is none.
  elemento: () => HTMLElement | null
  // The folder its images go to while it takes them (shown, taking edits, not a template), else null.
  destino: () => string | null
  receber: (caminhos: string[]) => void
  falhar: (frase: string) => void
}

export interface PedidoDeImagens {
  id: number
  destino: string
}

declare global {
  interface Window {
    cofreImagensDeFora?: {
      pedir: (modo: 'colar' | 'soltar', x: number, y: number) => PedidoDeImagens | null
      entregar: (id: number, resultado: string) => void
    }
  }
}

const receptores = new Set<ReceptorDeImagens>()
// Each answer goes to the editor it was asked for, and only while that editor is still there.
const esperando = new Map<number, ReceptorDeImagens>()
let ultimoPedido = 0

function receptorCom(no: Node | null): ReceptorDeImagens | null {
  if (!no) return null
  for (const receptor of receptores) {
    if (receptor.elemento()?.contains(no)) return receptor
  }
  return null
}

// A paste goes to the editor holding the focus; a drop to the one under the point where it fell.
// None while the idle veil is up or the press that took it away lasts: the user pressed that paste
// key without seeing the page.
function pedir(modo: 'colar' | 'soltar', x: number, y: number): PedidoDeImagens | null {
  if (sobOVeu()) return null
  const no = modo === 'colar' ? document.activeElement : document.elementFromPoint(x, y)
  const receptor = receptorCom(no)
  const destino = receptor?.destino() ?? null
  if (!receptor || destino === null) return null
  const id = ++ultimoPedido
  esperando.set(id, receptor)
  return { id, destino }
}

function entregar(id: number, resultado: string): void {
  const receptor = esperando.get(id)
  esperando.delete(id)
  if (!receptor || !receptores.has(receptor)) return
  const { caminhos, erro } = JSON.parse(resultado) as { caminhos?: string[]; erro?: string }
  if (caminhos) receptor.receber(caminhos)
  else receptor.falhar(erro ?? 'Algo deu errado.')
}

// Registers an editor until the returned function is called.
export function registrarReceptor(receptor: ReceptorDeImagens): () => void {
  window.cofreImagensDeFora ??= { pedir, entregar }
  receptores.add(receptor)
  return () => {
    receptores.delete(receptor)
  }
}
