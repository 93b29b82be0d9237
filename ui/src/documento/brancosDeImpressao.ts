// Held HTML tags print nothing. Where a run of them between two words holds a tag of an element
// that makes a block or a line break of its own ("<summary>", "</td>", "<br/>"), the words on
// either side are apart on screen, where the tags show, and must be apart on paper too: the run
// prints one blank, unless a blank or a line break already stands beside it. The editor's text
// keeps its blanks as typed, so a blank printed beside another would print as two.

import { Extension } from '@tiptap/core'
import type { Node as NoDoDocumento } from '@tiptap/pm/model'
import { Plugin, PluginKey } from '@tiptap/pm/state'
import { Decoration, DecorationSet } from '@tiptap/pm/view'
import { lembradoPorNo } from './lembradoPorNo'
import { tagQueQuebra } from './quebrasDoHtml'

const naoImprime = (no: NoDoDocumento) => no.type.name === 'trechoGuardado' && no.attrs.tipo === 'html'

// What an inline node prints, as far as its edges go: a line break, its text, or a thing drawn.
function impresso(no: NoDoDocumento): string {
  if (no.isText) return no.text ?? ''
  if (no.type.name === 'hardBreak') return '\n'
  if (no.type.name === 'trechoGuardado') return no.attrs.texto ?? ''
  return '\uFFFC'
}

// Where in a text block, counted from the start of its content, a blank is printed.
const brancosDoBloco = lembradoPorNo((bloco) => {
  const brancos: number[] = []
  let antes = ''
  let corrida: { inicio: number; quebra: boolean } | null = null
  bloco.forEach((filho, onde) => {
    if (naoImprime(filho)) {
      corrida ??= { inicio: onde, quebra: false }
      if (tagQueQuebra(filho.attrs.bruto ?? '')) corrida.quebra = true
      return
    }
    const texto = impresso(filho)
    if (texto === '') return
    if (corrida?.quebra && /\S$/.test(antes) && /^\S/.test(texto)) brancos.push(corrida.inicio)
    corrida = null
    antes = texto
  })
  return brancos
})

function branco(): HTMLElement {
  const elemento = document.createElement('span')
  elemento.className = 'branco-de-impressao'
  elemento.textContent = ' '
  return elemento
}

function decorar(documento: NoDoDocumento): DecorationSet {
  const decoracoes: Decoration[] = []
  documento.descendants((no, posicao) => {
    if (!no.isTextblock) return true
    for (const onde of brancosDoBloco(no)) decoracoes.push(Decoration.widget(posicao + 1 + onde, branco, { side: -1 }))
    return false
  })
  return DecorationSet.create(documento, decoracoes)
}

const chave = new PluginKey<DecorationSet>('brancosDeImpressao')

export const BrancosDeImpressao = Extension.create({
  name: 'brancosDeImpressao',
  addProseMirrorPlugins: () => [
    new Plugin<DecorationSet>({
      key: chave,
      state: {
        init: (_config, estado) => decorar(estado.doc),
        apply: (tr, anterior) => (tr.docChanged ? decorar(tr.doc) : anterior),
      },
      props: { decorations: (estado) => chave.getState(estado) },
    }),
  ],
})
