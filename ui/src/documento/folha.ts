import { Extension } from '@tiptap/core'
import type { Node as NoDoDocumento } from '@tiptap/pm/model'
import { Plugin, PluginKey } from '@tiptap/pm/state'
import { Decoration, DecorationSet } from '@tiptap/pm/view'
import { lembradoPorNo } from './lembradoPorNo'

// The letter's layout on the page sheet, derived from the document's shape and never stored: the
// first paragraph above the title is the letterhead, a paragraph that starts with a line of
// underscores is a signature line, and the short paragraph just above one is place and date.

export const chaveFolha = new PluginKey<DecorationSet>('folha')

const MINIMO_DE_SUBLINHADOS = 8
const LIMITE_DO_LOCAL_E_DATA = 140

const ehParagrafo = (bloco: NoDoDocumento) => bloco.type.name === 'paragraph'

// What a paragraph's text says of it, kept per node.
const ler = lembradoPorNo((bloco) => {
  const texto = bloco.textContent
  const inicio = texto.trim()
  let sublinhados = 0
  while (sublinhados < inicio.length && inicio[sublinhados] === '_') sublinhados++
  return { assinatura: sublinhados >= MINIMO_DE_SUBLINHADOS, tamanho: texto.length }
})

function ehAssinatura(bloco: NoDoDocumento): boolean {
  return ehParagrafo(bloco) && ler(bloco).assinatura
}

// One pass over the top-level blocks; paragraphs inside lists, quotes or other containers are
// never decorated.
export function decorarFolha(documento: NoDoDocumento): DecorationSet {
  const blocos: { bloco: NoDoDocumento; posicao: number }[] = []
  documento.forEach((bloco, posicao) => blocos.push({ bloco, posicao }))

  const decoracoes: Decoration[] = []
  const decorar = (i: number, classe: string) => {
    const { bloco, posicao } = blocos[i]
    decoracoes.push(Decoration.node(posicao, posicao + bloco.nodeSize, { class: classe }))
  }

  if (
    blocos.length >= 2 &&
    ehParagrafo(blocos[0].bloco) &&
    blocos[1].bloco.type.name === 'heading' &&
    blocos[1].bloco.attrs.level === 1
  ) {
    decorar(0, 'folha-timbre')
  }

  blocos.forEach(({ bloco }, i) => {
    if (!ehAssinatura(bloco)) return
    decorar(i, 'folha-assinatura')
    if (i === 0) return
    const anterior = blocos[i - 1].bloco
    if (!ehParagrafo(anterior) || ehAssinatura(anterior)) return
    // Length in UTF-16 code units, untrimmed.
    const { tamanho } = ler(anterior)
    if (tamanho >= 1 && tamanho < LIMITE_DO_LOCAL_E_DATA) {
      decorar(i - 1, 'folha-local-data')
    }
  })

  return DecorationSet.create(documento, decoracoes)
}

export const folha = Extension.create({
  name: 'folha',

  addProseMirrorPlugins() {
    return [
      new Plugin<DecorationSet>({
        key: chaveFolha,
        state: {
          init: (_, estado) => decorarFolha(estado.doc),
          // A change of selection alone keeps the set it had.
          apply: (transacao, anterior) => (transacao.docChanged ? decorarFolha(transacao.doc) : anterior),
        },
        props: {
          decorations: (estado) => chaveFolha.getState(estado),
        },
      }),
    ]
  },
})
