// The editor's extension set and the stored form of a document: the Markdown that this set reads
// and writes, always ending in one line break (an empty document is the empty text).

import { type Editor, Extension, type JSONContent } from '@tiptap/core'
import HardBreak from '@tiptap/extension-hard-break'
import Heading from '@tiptap/extension-heading'
import Highlight from '@tiptap/extension-highlight'
import { Markdown } from '@tiptap/markdown'
import Paragraph from '@tiptap/extension-paragraph'
import StarterKit from '@tiptap/starter-kit'
import { BlocoDeCodigo } from './blocoDeCodigo'
import { BrancosDeImpressao } from './brancosDeImpressao'
import { escreverEmBlocos } from './escritaEmBlocos'
import { folha } from './folha'
import { guardarFontes, lerComFontes } from './fonteDosBlocos'
import { htmlDeFora } from './htmlDeFora'
import { imagemDoCofre } from './imagemDoCofre'
import { ItemDeLista } from './itemDeLista'
import { lacunas } from './lacunas'
import { markedAncorado } from './lexicoAncorado'
import { lexerQueGuarda } from './lexicoQueGuarda'
import { ListaNumerada } from './listaNumerada'
import { BlocoGuardado, LinkGuardado, TabelaEmTexto, TrechoGuardado } from './sintaxeGuardada'
import { Sobrescrito, Subscrito } from './sobrescritos'
import { tabelaNaTela } from './tabelaNaTela'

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

// A line's first blank as a character reference: blanks at the start of a line are not text in
// Markdown (four of them start a code block), a reference is.
function guardarRecuo(linha: string): string {
  const branco = linha.charAt(0)
  if (branco === ' ') return '&#32;' + linha.slice(1)
  if (branco === '\t') return '&#9;' + linha.slice(1)
  return linha
}

// A line of a paragraph's or heading's text, written so that it reads back as the same text.
function linhaFiel(linha: string): string {
  return guardarRecuo(escaparInicioDeLinha(linha))
}

// The paragraph of the StarterKit, writing its lines so that each reads back as the same text. The
// summary of an HTML `<details>` is a paragraph of its own: read as inline content it would run
// into the first words of the body after it.
const ParagrafoFiel = Paragraph.extend({
  parseHTML() {
    return [...(this.parent?.() ?? []), { tag: 'summary' }]
  },
  renderMarkdown(node, h, ctx) {
    const texto: string = this.parent?.(node, h, ctx) ?? ''
    return texto.split('\n').map(linhaFiel).join('\n')
  },
})

// A run of "#" that ends a heading's line after a blank (or is all its text) is read as the
// heading's closing sequence and dropped: when it is the text's own, its first "#" is escaped.
const FECHO_DO_TITULO = /^(#{1,6}[ \t]+(?:.*[ \t])?)(#+[ \t]*)$/

function semFechoAparente(linha: string): string {
  return linha.replace(FECHO_DO_TITULO, '$1\\$2')
}

// A heading is one line of Markdown, or, at levels 1 and 2, lines over an underline. A line break
// typed in it (Shift+Enter) is written as HTML's, which reads back as the same break of the same
// heading: the library's two blanks and line end would end the heading there.
const QuebraFiel = HardBreak.extend({
  renderMarkdown(node, h, ctx) {
    if (ctx.parentType === 'heading') return '<br>'
    return this.parent?.(node, h, ctx) ?? ''
  },
})

// Line ends in a heading's text (a heading of several lines over its underline, read from a file)
// as breaks, for the headings that have no such form.
function linhasEmQuebras(conteudo: JSONContent[]): JSONContent[] {
  return conteudo.flatMap((filho) => {
    if (filho.type !== 'text' || !filho.text?.includes('\n')) return [filho]
    return filho.text.split('\n').flatMap((linha, i) => [
      ...(i > 0 ? [{ type: 'hardBreak' }] : []),
      ...(linha === '' ? [] : [{ ...filho, text: linha }]),
    ])
  })
}

// A heading of several lines at the top of the document, at level 1 or 2, is written as its lines
// over an underline again, each line escaped as a paragraph's is. Elsewhere, a list item's lines
// being neither indented nor kept apart from the paragraph before, and at levels 3 to 6, which
// have no such form, its line ends are written as breaks. Either way every line reads back inside
// the heading.
const TituloFiel = Heading.extend({
  renderMarkdown(node, h, ctx) {
    const nivel = Number(node.attrs?.level ?? 1)
    if (nivel <= 2 && ctx.parentType === 'doc') {
      const linhas = h.renderChildren(node.content ?? []).split('\n')
      // A blank line would end the heading: then it is written with breaks too.
      if (linhas.length > 1 && linhas.every((linha) => linha.trim() !== '')) {
        return [...linhas.map(linhaFiel), nivel === 1 ? '===' : '---'].join('\n')
      }
    }
    return semFechoAparente(this.parent?.({ ...node, content: linhasEmQuebras(node.content ?? []) }, h, ctx) ?? '')
  },
})

// The editor's Markdown, for every caller of `getMarkdown`, written block by block; it comes after
// the library's extension, which installs its own.
const EscritaEmBlocos = Extension.create({
  name: 'escritaEmBlocos',
  onBeforeCreate() {
    const editor = this.editor
    editor.getMarkdown = () => escreverEmBlocos(editor)
  },
})

// The editor's reader: the library's, anchored, handing on whole what the editor cannot show and
// reading a form's blanks as text.
function leitorDoEditor(): ReturnType<typeof markedAncorado> {
  const marcado = markedAncorado()
  marcado.Lexer = lexerQueGuarda(marcado.Lexer)
  marcado.use(lacunas)
  return marcado
}

export function extensoesDoEditor(pastaAtual: () => string) {
  return [
    StarterKit.configure({
      link: false,
      underline: false,
      paragraph: false,
      orderedList: false,
      codeBlock: false,
      heading: false,
      hardBreak: false,
      listItem: false,
    }),
    ParagrafoFiel,
    TituloFiel,
    QuebraFiel,
    ItemDeLista,
    ListaNumerada,
    BlocoDeCodigo,
    Highlight,
    Markdown.configure({ marked: leitorDoEditor() }),
    EscritaEmBlocos,
    folha,
    imagemDoCofre(pastaAtual),
    LinkGuardado,
    TrechoGuardado,
    BrancosDeImpressao,
    BlocoGuardado,
    TabelaEmTexto,
    tabelaNaTela(pastaAtual),
    Sobrescrito,
    Subscrito,
    htmlDeFora(),
  ]
}

export function markdownDoEditor(editor: Editor): string {
  const texto = editor.getMarkdown().replace(/\n+$/, '')
  return texto === '' ? '' : texto + '\n'
}

// Replaces the whole text without raising a change. A load is kept out of the undo history, so
// that undo never goes back past it to the empty start; a restored version may be undone.
export function porMarkdown(editor: Editor, texto: string, { desfazivel = false } = {}): void {
  const { json, fontes } = lerComFontes(editor, texto)
  const documento = editor.schema.nodeFromJSON(json)
  guardarFontes(documento, fontes)
  const { state } = editor
  const tr = state.tr.replaceWith(0, state.doc.content.size, documento.content)
  tr.setMeta(SEM_MUDANCA, true)
  if (!desfazivel) tr.setMeta('addToHistory', false)
  editor.view.dispatch(tr)
}
