// When an editor of the window takes edits. The web view types at the page's selection, not at the
// focus: with the focus on a box's button, a tab's header or the page's body and the selection
// left in an editor's text, letters, BackSpace, Delete, a paste, a cut or an undo would change that
// text. So an editor takes no edits
// - while a box is open over the page (a question, a notice, a dialog over its darkened layer):
//   every editor of the window, from the moment the first box opens until the last one goes; the
//   editor that held the caret then has it back where it was, unless something else took the
//   focus meanwhile or its tab went behind another. The box's own layer takes the clicks;
// - while the part of the page that holds it is out of view (a tab behind another is kept
//   rendered, with its text and selection): the page's selection and the focus are taken out of
//   it as it goes, and it takes edits again once it is shown and no box is open. A click in it
//   then puts the caret where clicked;
// - from the moment the user chooses in a box to open something new (a document, a template, a
//   patient's page) until that opening ends: the box goes first and the new tab comes only after
//   the core's (or the platform's) answer, and meanwhile the document the new tab will cover is
//   still in view. Keys typed then go nowhere. A new document's opening ends once its text is
//   shown: the caret then goes to it (`tomarCursorAoAbrir`), never to a document beside it. Once
//   the new tab is in front, the document it covers is held as out of view (the rule before this
//   one); if the opening failed or showed something already open, the caret goes back as after a
//   box.

import { createContext, useLayoutEffect, useState } from 'react'

// Whether the part of the page around an editor is in view, and a way to hear when that changes
// (the returned function stops it). An editor outside any such part is always in view.
export interface Vista {
  mostrada: () => boolean
  aoMudar: (avisar: () => void) => () => void
}
export const VistaDaAba = createContext<Vista | null>(null)

export interface Editavel {
  // The element holding the editor's text, or null while there is none.
  elemento: () => HTMLElement | null
  // Takes no edits (true), or takes them again (false).
  prender: (preso: boolean) => void
  // Takes the focus, with the caret where the editor last had it.
  focar: () => void
  // The part of the page it is shown in, when that may be out of view.
  vista?: Vista | null
}

// Each registered editor, and whether it is held now.
const editaveis = new Map<Editavel, { preso: boolean }>()
// The boxes open and the openings under way, each holding the page.
let caixas = 0
let aberturas = 0
// Every editor held for a box or an opening: from the first one's start until the last one's end.
let paginaSegura = false
// The editor that held the caret when the first of them started.
let comCursor: Editavel | null = null
// The last of them ended and the editors are not yet given back (that happens once the page's
// current task is done, so that a box taken down and put up again at once, as React's checks do
// in development, holds on with the same caret).
let soltando = false

const mostrado = (editavel: Editavel) => editavel.vista?.mostrada() ?? true

// Out of view, the page's selection and the focus leave the editor's text: no key lands there.
function tirarDaPagina(editavel: Editavel) {
  const elemento = editavel.elemento()
  if (!elemento) return
  const selecao = document.getSelection()
  if (selecao && selecao.rangeCount > 0 && (elemento.contains(selecao.anchorNode) || elemento.contains(selecao.focusNode))) {
    selecao.removeAllRanges()
  }
  const focado = document.activeElement
  if (focado instanceof HTMLElement && elemento.contains(focado)) focado.blur()
}

// Holds the editor or gives it its edits back, as the boxes and its view say now.
function ajustar(editavel: Editavel) {
  const registro = editaveis.get(editavel)
  if (!registro) return
  const visto = mostrado(editavel)
  const preso = paginaSegura || !visto
  if (preso !== registro.preso) {
    registro.preso = preso
    editavel.prender(preso)
  }
  if (!visto) tirarDaPagina(editavel)
}

// Registers an editor of this window until the returned function is called. An editor that comes
// while a box is open, or out of view, takes no edits until it may.
export function registrarEditavel(editavel: Editavel): () => void {
  editaveis.set(editavel, { preso: false })
  const pararDeOuvir = editavel.vista?.aoMudar(() => ajustar(editavel))
  ajustar(editavel)
  return () => {
    pararDeOuvir?.()
    editaveis.delete(editavel)
    if (comCursor === editavel) comCursor = null
  }
}

// The editor whose text holds the page's selection, or the focus: where a key would land now.
function editavelComCursor(): Editavel | null {
  const selecao = document.getSelection()
  const no = selecao && selecao.rangeCount > 0 ? selecao.focusNode : null
  const focado = document.activeElement
  for (const editavel of editaveis.keys()) {
    const elemento = editavel.elemento()
    if (elemento && ((no && elemento.contains(no)) || (focado && elemento.contains(focado)))) return editavel
  }
  return null
}

// Runs `acao`, which a control pressed outside the text started (a button of an editor's toolbar),
// and once it has ended (its dialog answered or cancelled, its file chosen or not, its list shown)
// gives the keyboard back to the text that held the caret when the control was pressed, at that
// caret; when no text held it, `focarOProprio` gives it to the control's own text. Left on the
// control, the focus would take Space and Enter as one more press, while letters would land in the
// text unseen. Where the action or the user put the focus meanwhile (a dialog's field, another
// control), it stays; a text out of view or behind a box takes no edits, and no focus either.
export async function devolverAoTexto(controle: HTMLElement, acao: () => unknown, focarOProprio: () => void): Promise<void> {
  const cursor = editavelComCursor()
  await acao()
  // A box the action showed gives the editors back their edits only after the current task.
  await new Promise((pronto) => setTimeout(pronto))
  const focado = document.activeElement
  if (focado !== controle && focado !== null && focado !== document.body) return
  if (cursor) cursor.focar()
  else focarOProprio()
}

// Holds the page from now until the returned function is called (once; a second call does
// nothing), for a box or for an opening.
function segurar(cursor: Editavel | null, porAbertura: boolean): () => void {
  if (caixas + aberturas === 0) {
    if (soltando) {
      soltando = false // still held, with the caret of before
    } else {
      comCursor = cursor
      paginaSegura = true
      for (const editavel of editaveis.keys()) ajustar(editavel)
    }
  }
  if (porAbertura) aberturas++
  else caixas++
  let segura = true
  return () => {
    if (!segura) return
    segura = false
    if (porAbertura) aberturas--
    else caixas--
    if (caixas + aberturas > 0) return
    soltando = true
    queueMicrotask(() => {
      if (!soltando) return
      soltando = false
      const volta = comCursor
      comCursor = null
      paginaSegura = false
      for (const editavel of editaveis.keys()) ajustar(editavel)
      const semFoco = document.activeElement === null || document.activeElement === document.body
      if (volta && editaveis.has(volta) && volta.elemento() && semFoco && mostrado(volta)) volta.focar()
    })
  }
}

// Holds every editor of the window from the user's choice of something new to open until the
// returned function is called, when the opening has ended however it ended (its tab in front, a
// failure, something already open shown). Called as the choice is made, before the box that
// offered it goes: its release then gives nothing back while the opening is under way.
export function segurarAteAbrir(): () => void {
  return segurar(editavelComCursor(), true)
}

// An editor the user is to write in at once (a document just made for them, a document window just
// opened), its text shown, takes the caret: at once when the page is free and nothing else holds
// the focus; while the page is held (the opening of that very document), as the hold ends, in place
// of the editor that had the caret before. Out of view (another tab brought in front meanwhile), it
// takes nothing: the user's own choice stands.
export function tomarCursorAoAbrir(editavel: Editavel): void {
  if (!editaveis.has(editavel) || !mostrado(editavel)) return
  if (paginaSegura) {
    comCursor = editavel
    return
  }
  const focado = document.activeElement
  if (focado === null || focado === document.body) editavel.focar()
}

// Holds every editor of the window while the calling box is shown. Where the caret is is read as
// the box is first drawn, before any of its controls takes the focus.
export function usarPaginaPresa(): void {
  const [cursor] = useState(editavelComCursor)
  useLayoutEffect(() => segurar(cursor, false), [cursor])
}
