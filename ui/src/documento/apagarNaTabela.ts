// Backspace and Delete in a table's lines beside syntax that does not show (an image's, a tag's):
// they take what the screen shows beside the caret, the image, its note or a line break's blank
// as the whole syntax it stands for, or else one character, passing over tags that show nothing.
// Left to the web view, the deletion starts from a caret next to text it does not lay out, and
// takes the whole line.

import type { EditorState } from '@tiptap/pm/state'
import type { EditorView } from '@tiptap/pm/view'

// What is drawn at `em` in place of the hidden syntax from `em` to `ate`, before the caret there.
export interface Desenho {
  em: number
  ate: number
}

export interface TrechosDaLinha {
  ocultos: { de: number; ate: number }[]
  desenhos: Desenho[]
}

type Sentido = 'tras' | 'frente'

const grafemas = new Intl.Segmenter('pt-BR', { granularity: 'grapheme' })

// The character (as the screen draws it: one grapheme) that ends or starts at `onde` in `texto`.
function caractere(texto: string, onde: number, sentido: Sentido): [number, number] {
  const alvo = sentido === 'tras' ? onde - 1 : onde
  for (const { index, segment } of grafemas.segment(texto)) {
    if (index + segment.length > alvo) return [index, index + segment.length]
  }
  return [alvo, alvo + 1]
}

// What Backspace (`tras`) or Delete (`frente`) takes from the caret at `cursor`, positions in the
// line's text of `texto` starting at `inicio`: undefined when no hidden syntax touches the caret
// (the key does as anywhere else), null when there is nothing to take on that side.
export function aApagar(texto: string, inicio: number, cursor: number, sentido: Sentido, trechos: TrechosDaLinha): { de: number; ate: number } | null | undefined {
  const fim = inicio + texto.length
  const oculto = (pos: number) => trechos.ocultos.some(({ de, ate }) => de <= pos && pos < ate)
  const desenhoEm = (pos: number) => trechos.desenhos.find(({ em }) => em === pos)
  // A drawing at a position stands before the caret there; a hidden character is the one after a position.
  const toca = desenhoEm(cursor) || (cursor > inicio && oculto(cursor - 1)) || (cursor < fim && oculto(cursor))
  if (!toca) return undefined
  const letra = (pos: number) => {
    const [de, ate] = caractere(texto, pos - inicio, sentido)
    return { de: inicio + de, ate: inicio + ate }
  }
  if (sentido === 'tras') {
    for (let pos = cursor; ; pos--) {
      const desenho = desenhoEm(pos)
      if (desenho) return { de: desenho.em, ate: desenho.ate }
      if (pos === inicio) return null
      if (!oculto(pos - 1)) return letra(pos)
    }
  }
  for (let pos = cursor; pos < fim; pos++) {
    const desenho = pos > cursor ? desenhoEm(pos) : undefined
    if (desenho) return { de: desenho.em, ate: desenho.ate }
    if (!oculto(pos)) return letra(pos)
  }
  return null
}

// The key's command: handled when the caret stands in a table's line beside hidden syntax.
export function apagarNaTabela(view: EditorView, sentido: Sentido, trechosEntre: (estado: EditorState, de: number, ate: number) => TrechosDaLinha): boolean {
  const { state } = view
  const { empty, $from } = state.selection
  if (!empty || $from.parent.type.name !== 'tabelaEmTexto') return false
  const inicio = $from.start()
  const texto = $from.parent.textContent
  const alvo = aApagar(texto, inicio, $from.pos, sentido, trechosEntre(state, inicio, inicio + texto.length))
  if (alvo === undefined) return false
  if (alvo !== null) view.dispatch(state.tr.delete(alvo.de, alvo.ate).scrollIntoView())
  return true
}
