// While a box is open over the page (a question, a notice, a dialog over its darkened layer), no
// editor of the window takes an edit. The web view types at the page's selection, not at the
// focus: with the focus on the box's button and the selection left in an editor's text, letters,
// BackSpace, Delete, a paste, a cut or an undo would change the text behind the box. So every
// editor of the window takes no edits from the moment the first box opens until the last one
// goes; the editor that held the caret then has it back where it was, unless something else took
// the focus meanwhile. The box's own layer takes the clicks.

import { useLayoutEffect, useState } from 'react'

export interface Editavel {
  // The element holding the editor's text, or null while there is none.
  elemento: () => HTMLElement | null
  // Takes no edits (true), or takes them again (false).
  prender: (preso: boolean) => void
  // Takes the focus, with the caret where the editor last had it.
  focar: () => void
}

const editaveis = new Set<Editavel>()
let caixas = 0
// The editor that held the caret when the first box opened.
let comCursor: Editavel | null = null
// The last box went and the editors are not yet given back (that happens once the page's current
// task is done, so that a box taken down and put up again at once, as React's checks do in
// development, holds on with the same caret).
let soltando = false

// Registers an editor of this window until the returned function is called. An editor that comes
// while a box is open takes no edits until it goes.
export function registrarEditavel(editavel: Editavel): () => void {
  editaveis.add(editavel)
  if (caixas > 0) editavel.prender(true)
  return () => {
    editaveis.delete(editavel)
    if (comCursor === editavel) comCursor = null
  }
}

// The editor whose text holds the page's selection, or the focus: where a key would land now.
function editavelComCursor(): Editavel | null {
  const selecao = document.getSelection()
  const no = selecao && selecao.rangeCount > 0 ? selecao.focusNode : null
  const focado = document.activeElement
  for (const editavel of editaveis) {
    const elemento = editavel.elemento()
    if (elemento && ((no && elemento.contains(no)) || (focado && elemento.contains(focado)))) return editavel
  }
  return null
}

// A tab behind the one in view is kept laid out but hidden: its editor gets no caret.
const mostrado = (elemento: HTMLElement) => elemento.isConnected && getComputedStyle(elemento).visibility === 'visible'

function abrir(cursor: Editavel | null): () => void {
  if (caixas++ === 0) {
    if (soltando) {
      soltando = false // still held, with the caret of before
    } else {
      comCursor = cursor
      for (const editavel of editaveis) editavel.prender(true)
    }
  }
  let aberta = true
  return () => {
    if (!aberta) return
    aberta = false
    if (--caixas > 0) return
    soltando = true
    queueMicrotask(() => {
      if (!soltando) return
      soltando = false
      const volta = comCursor
      comCursor = null
      for (const editavel of editaveis) editavel.prender(false)
      const elemento = volta?.elemento()
      const semFoco = document.activeElement === null || document.activeElement === document.body
      if (volta && editaveis.has(volta) && elemento && semFoco && mostrado(elemento)) volta.focar()
    })
  }
}

// Holds every editor of the window while the calling box is shown. Where the caret is is read as
// the box is first drawn, before any of its controls takes the focus.
export function usarPaginaPresa(): void {
  const [cursor] = useState(editavelComCursor)
  useLayoutEffect(() => abrir(cursor), [cursor])
}
