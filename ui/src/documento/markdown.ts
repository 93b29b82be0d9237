// The editor's extension set and the stored form of a document: the Markdown that this set reads
// and writes, always ending in one line break (an empty document is the empty text).

import { type Editor, Extension } from '@tiptap/core'
import Highlight from '@tiptap/extension-highlight'
import { Markdown } from '@tiptap/markdown'
import Paragraph from '@tiptap/extension-paragraph'
import StarterKit from '@tiptap/starter-kit'
import { escreverAosPoucos, escreverEmBlocos } from './escritaEmBlocos'
import { folha } from './folha'
import { imagemDoCofre } from './imagemDoCofre'
import { markedAncorado } from './lexicoAncorado'

// Marks a transaction that puts a text into the editor without it being a change of the user's:
// no "Alterações não salvas", no autosave.
export const SEM_MUDANCA = 'cofreSemMudanca'

// Text at the start of a line (after up to three blanks) that would read back as another block: a
// heading, a list item, a rule or a heading's underline. The library escapes only inline syntax.
const INICIO_DE_BLOCO = /^([ \t]{0,3})(#{1,6}(?=[ \t]|$)|[-+](?=[ \t]|$)|\d{1,9}(?=[.)](?:[ \t]|$))|-(?=[ \t]*-[ \t]*-)|=+[ \t]*$)/

export function escaparInicioDeLinha(linha: string): string {
  const achado = INICIO_DE_BLOCO.exec(linha)
  if (!achado) return linha
  const [inteiro, recuo, inicio] = achado
  // A number is escaped at its "." or ")", everything else before its first character.
  if (/^\d/.test(inicio)) return inteiro + '\\' + linha.slice(inteiro.length)
  return recuo + '\\' + linha.slice(recuo.length)
}

// The paragraph of the StarterKit, writing its lines so that each reads back as the same text.
const ParagrafoFiel = Paragraph.extend({
  renderMarkdown(node, h, ctx) {
    const texto: string = this.parent?.(node, h, ctx) ?? ''
    return texto.split('\n').map(escaparInicioDeLinha).join('\n')
  },
})

// A table has no place in this editor; rather than lose its text, it is kept as a paragraph of
// its lines, which reads back as the same table.
const TabelaComoTexto = Extension.create({
  name: 'tabelaComoTexto',
  markdownTokenName: 'table',
  parseMarkdown: (token, h) => {
    const linhas = String(token.raw ?? '').replace(/\n+$/, '').split('\n').map((linha) => linha.trimEnd())
    const conteudo = linhas.flatMap((linha, i) => [
      ...(i > 0 ? [{ type: 'hardBreak' }] : []),
      ...(linha ? [{ type: 'text', text: linha }] : []),
    ])
    return h.createNode('paragraph', undefined, conteudo)
  },
})

// A loaded text's blocks are written ahead once the window has had time to show it.
const ESPERA_PARA_ESCREVER_MS = 1000

// The editor's Markdown, for every caller of `getMarkdown`, written block by block with each
// block's text kept between saves; it comes after the library's extension, which installs its own.
const EscritaEmBlocos = Extension.create<unknown, { parar: () => void }>({
  name: 'escritaEmBlocos',
  addStorage: () => ({ parar: () => {} }),
  onBeforeCreate() {
    const editor = this.editor
    editor.getMarkdown = () => escreverEmBlocos(editor)
  },
  onTransaction({ transaction }) {
    if (!transaction.getMeta(SEM_MUDANCA)) return
    this.storage.parar()
    const relogio = setTimeout(() => {
      this.storage.parar = escreverAosPoucos(this.editor)
    }, ESPERA_PARA_ESCREVER_MS)
    this.storage.parar = () => clearTimeout(relogio)
  },
  onDestroy() {
    this.storage.parar()
  },
})

export function extensoesDoEditor(pastaAtual: () => string) {
  return [
    StarterKit.configure({ link: false, underline: false, paragraph: false }),
    ParagrafoFiel,
    Highlight,
    Markdown.configure({ marked: markedAncorado() }),
    EscritaEmBlocos,
    folha,
    imagemDoCofre(pastaAtual),
    TabelaComoTexto,
  ]
}

export function markdownDoEditor(editor: Editor): string {
  const texto = editor.getMarkdown().replace(/\n+$/, '')
  return texto === '' ? '' : texto + '\n'
}

// Replaces the whole text without raising a change. A load is kept out of the undo history, so
// that undo never goes back past it to the empty start; a restored version may be undone.
export function porMarkdown(editor: Editor, texto: string, { desfazivel = false } = {}): void {
  const json = editor.markdown!.parse(texto)
  const documento = editor.schema.nodeFromJSON(json)
  const { state } = editor
  const tr = state.tr.replaceWith(0, state.doc.content.size, documento.content)
  tr.setMeta(SEM_MUDANCA, true)
  if (!desfazivel) tr.setMeta('addToHistory', false)
  editor.view.dispatch(tr)
}
