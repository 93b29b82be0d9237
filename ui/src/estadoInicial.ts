// The main window's first question to the core can be asked before its root exists: the answer
// then travels while React and the screens' modules are evaluated and mounted, and is there when
// the root first needs it.
import { escolherJanela } from './entrada'
import { comandos } from './ponte'

let pedido: Promise<unknown> | undefined

// Asks at once, in the main window only: the others never need the state.
export function anteciparEstado(): void {
  if (escolherJanela(window.location.search).tipo !== 'principal') return
  pedido = comandos.estado()
  // A failure is the root's to report, once, when it takes the answer.
  pedido.catch(() => {})
}

// The answer asked ahead, once; afterwards, or where none was asked, a new question.
export function tomarEstado(): Promise<unknown> {
  const antecipado = pedido
  pedido = undefined
  return antecipado ?? comandos.estado()
}
