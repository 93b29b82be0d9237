// Keeps the keyboard inside a modal dialog while it is shown. Tab from the dialog's last control
// goes to its first and Shift+Tab from the first to the last; Tab with the focus nowhere (after a
// click on the darkened layer) enters the dialog, and focus given to anything behind it goes back
// to the dialog's control that had it last. No editor of the window takes an edit meanwhile
// (`usarPaginaPresa`).

import { useEffect, type RefObject } from 'react'
import { usarPaginaPresa } from './paginaPresa'

const CONTROLES = 'a[href], button, input, select, textarea, [tabindex], [contenteditable="true"]'

// The dialogs shown, the latest last: only the one on top holds the keyboard, so that two never
// pull the focus from each other.
const abertos: RefObject<HTMLElement | null>[] = []

function controles(caixa: HTMLElement): HTMLElement[] {
  return [...caixa.querySelectorAll<HTMLElement>(CONTROLES)].filter(
    (e) => e.tabIndex >= 0 && !e.matches(':disabled') && !(e instanceof HTMLInputElement && e.type === 'hidden'),
  )
}

// WebKitGTK names Shift+Tab "Unidentified" (GTK gives it a key of its own, ISO_Left_Tab); the
// physical key still reads "Tab".
const ehTab = (evento: KeyboardEvent) => evento.key === 'Tab' || evento.code === 'Tab'

// `caixa`: the dialog's box, focusable itself (tabIndex -1) so that it can hold the focus when it
// has no control to offer. When the dialog opens with the focus outside it, the box takes it.
export function usarFocoPreso(caixa: RefObject<HTMLElement | null>): void {
  usarPaginaPresa()
  useEffect(() => {
    abertos.push(caixa)
    const noTopo = () => abertos[abertos.length - 1] === caixa
    let ultimo: HTMLElement | null = null

    function aoTeclar(evento: KeyboardEvent) {
      const elemento = caixa.current
      if (!ehTab(evento) || !elemento || !noTopo()) return
      const lista = controles(elemento)
      const i = lista.indexOf(document.activeElement as HTMLElement)
      let destino: HTMLElement | undefined
      if (lista.length === 0) destino = elemento
      else if (evento.shiftKey) destino = i <= 0 ? lista[lista.length - 1] : undefined
      else destino = i === -1 || i === lista.length - 1 ? lista[0] : undefined
      if (!destino) return // a step between two of the dialog's controls: the engine's own
      evento.preventDefault()
      destino.focus()
    }

    function aoFocar(evento: FocusEvent) {
      const elemento = caixa.current
      if (!elemento || !noTopo()) return
      if (elemento.contains(evento.target as Node)) {
        ultimo = evento.target as HTMLElement
        return
      }
      const lista = controles(elemento)
      const volta = ultimo && lista.includes(ultimo) ? ultimo : (lista[0] ?? elemento)
      volta.focus()
    }

    document.addEventListener('keydown', aoTeclar, true)
    document.addEventListener('focusin', aoFocar, true)
    const elemento = caixa.current
    if (elemento && !elemento.contains(document.activeElement)) elemento.focus()
    else if (elemento) ultimo = document.activeElement as HTMLElement
    return () => {
      document.removeEventListener('keydown', aoTeclar, true)
      document.removeEventListener('focusin', aoFocar, true)
      abertos.splice(abertos.indexOf(caixa), 1)
    }
  }, [caixa])
}
