// Each top-level block of a text read into the editor keeps the exact slice of the text it was read
// from, placed by the reader from the text itself, and so does the text between two blocks that
// stood one after the other. While the user has not changed a block (editor nodes never change
// once made, so a changed block is a new node), it is written as that slice, byte for byte; a
// block the user changed is written in the editor's own form, with a blank line around it. A
// slice read into several blocks (an HTML block) is written as that slice while all of them stand
// unchanged and in their order; once one of them changed, each is written in the editor's form.

import type { Editor, JSONContent } from '@tiptap/core'
import type { Node as NoDoDocumento } from '@tiptap/pm/model'
import { CORRIDA, INICIO_NO_TEXTO } from './lexicoQueGuarda'

interface Leitura {
  texto: string
}

interface Fonte {
  leitura: Leitura // the whole text read, one object for every block of the same reading
  corrida: number // blocks of one run stand in the text with nothing unread between them
  inicio: number
  fim: number
  ordem: number // the block's place among the top-level blocks of that reading
  parte: number // the block's place among the blocks read from the same piece of text
  partes: number // how many blocks were read from that piece
}

const fontes = new WeakMap<NoDoDocumento, Fonte>()

export const SEPARADOR_DE_BLOCOS = '\n\n'

interface FichaLida {
  raw?: string
  [INICIO_NO_TEXTO]?: number
  [CORRIDA]?: number
}

interface Lido {
  ficha: FichaLida
  parte: number
  partes: number
}

interface LeitorDoGestor {
  parseToken: (ficha: FichaLida, ...resto: unknown[]) => JSONContent | JSONContent[] | null
}

// Reads the text as the library does, telling for each top-level node which token it was made of.
function lerComFichas(editor: Editor, texto: string): { json: JSONContent; fichaDe: WeakMap<object, Lido> } {
  const gestor = editor.markdown as unknown as LeitorDoGestor
  const fichaDe = new WeakMap<object, Lido>()
  const daBiblioteca = gestor.parseToken
  gestor.parseToken = function (this: LeitorDoGestor, ficha, ...resto) {
    const feito = daBiblioteca.call(this, ficha, ...resto)
    const nos = Array.isArray(feito) ? feito : feito ? [feito] : []
    nos.forEach((no, parte) => fichaDe.set(no, { ficha, parte, partes: nos.length }))
    return feito
  }
  try {
    return { json: editor.markdown!.parse(texto), fichaDe }
  } finally {
    delete (gestor as Partial<LeitorDoGestor>).parseToken
  }
}

const SO_BRANCOS = /^\s*$/

// The text as the editor's document, with the source of each of its top-level blocks: of a block
// made of one token, the token's place in the text, less its final line breaks; of the empty
// paragraphs that stand for extra blank lines, an empty place in those lines, each a blank line
// from the last.
export function lerComFontes(editor: Editor, texto: string): { json: JSONContent; fontes: (Fonte | null)[] } {
  const normalizado = texto.replace(/\r\n?/g, '\n')
  const leitura: Leitura = { texto: normalizado }
  const { json, fichaDe } = lerComFichas(editor, normalizado)
  // A paragraph of an image alone is read as the image: it goes back into its paragraph, which
  // keeps the source.
  const nos = (json.content ?? []).map((no) => {
    if (!editor.schema.nodes[no.type ?? '']?.isInline) return no
    const paragrafo: JSONContent = { type: 'paragraph', content: [no] }
    const lido = fichaDe.get(no)
    if (lido) fichaDe.set(paragrafo, lido)
    return paragrafo
  })
  json.content = nos
  const lidas: (Fonte | null)[] = nos.map((no, ordem) => {
    const lido = fichaDe.get(no)
    const ficha = lido?.ficha
    const inicio = ficha?.[INICIO_NO_TEXTO]
    const corrida = ficha?.[CORRIDA]
    if (!lido || inicio === undefined || corrida === undefined || ficha?.raw === undefined) return null
    const proprio = ficha.raw.replace(/\n+$/, '')
    const { parte, partes } = lido
    // The reader placed the token where its text stands; a source is only ever that text.
    return normalizado.startsWith(proprio, inicio)
      ? { leitura, corrida, inicio, fim: inicio + proprio.length, ordem, parte, partes }
      : null
  })
  // Runs of empty paragraphs made of the blank lines between two blocks of one run (or before the
  // first, or after the last) take their places in those lines.
  for (let i = 0; i < nos.length; i++) {
    if (lidas[i] || !ehParagrafoVazio(nos[i])) continue
    let j = i
    while (j < nos.length && !lidas[j] && ehParagrafoVazio(nos[j])) j++
    const antes = i > 0 ? lidas[i - 1] : undefined
    const depois = j < nos.length ? lidas[j] : undefined
    const de = i > 0 ? antes?.fim : 0
    const ate = j < nos.length ? depois?.inicio : normalizado.length
    const corrida = antes?.corrida ?? depois?.corrida ?? 0
    const umaCorrida = (!antes || antes.corrida === corrida) && (!depois || depois.corrida === corrida)
    if (de !== undefined && ate !== undefined && umaCorrida && SO_BRANCOS.test(normalizado.slice(de, ate))) {
      for (let k = i; k < j; k++) {
        const lugar = Math.min(i > 0 ? de + 2 * (k - i + 1) : 2 * (k - i), ate)
        lidas[k] = { leitura, corrida, inicio: lugar, fim: lugar, ordem: k, parte: 0, partes: 1 }
      }
    }
    i = j
  }
  return { json, fontes: lidas }
}

function ehParagrafoVazio(no: JSONContent): boolean {
  return no.type === 'paragraph' && (no.content ?? []).length === 0
}

// Gives each top-level block of the document its source, block by block in order.
export function guardarFontes(documento: NoDoDocumento, lidas: (Fonte | null)[]): void {
  documento.forEach((bloco, _posicao, i) => {
    const fonte = lidas[i]
    if (fonte) fontes.set(bloco, fonte)
  })
}

// The text that the blocks from the i-th on were read from, and how many blocks it stands for,
// while those blocks are unchanged and together in their order.
export function textoDaFonte(blocos: readonly NoDoDocumento[], i: number): { texto: string; blocos: number } | undefined {
  const fonte = fontes.get(blocos[i])
  if (!fonte || fonte.parte !== 0) return undefined
  for (let k = 1; k < fonte.partes; k++) {
    const outra = i + k < blocos.length ? fontes.get(blocos[i + k]) : undefined
    if (!outra || outra.leitura !== fonte.leitura || outra.ordem !== fonte.ordem + k || outra.parte !== k) return undefined
  }
  return { texto: fonte.leitura.texto.slice(fonte.inicio, fonte.fim), blocos: fonte.partes }
}

// Whether two blocks stood one after the other in the text they were read from, each from a
// slice of its own, with nothing between them but what the reader read as no block.
export function vizinhasNoTexto(anterior: NoDoDocumento, bloco: NoDoDocumento): boolean {
  const a = fontes.get(anterior)
  const b = fontes.get(bloco)
  return (
    a !== undefined && b !== undefined && a.leitura === b.leitura && a.corrida === b.corrida && b.ordem === a.ordem + 1 && b.parte === 0
  )
}

// What stands between two blocks: the text that stood between them when they were read one after
// the other from two pieces of the text, and a blank line otherwise.
export function separador(anterior: NoDoDocumento, bloco: NoDoDocumento): string {
  if (!vizinhasNoTexto(anterior, bloco)) return SEPARADOR_DE_BLOCOS
  const a = fontes.get(anterior)!
  return a.leitura.texto.slice(a.fim, fontes.get(bloco)!.inicio)
}
