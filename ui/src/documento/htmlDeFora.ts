// HTML that comes from outside the editor: an HTML block of a file, and HTML pasted or dropped
// from another program. Both are read as the editor reads any HTML, by its schema's rules, so
// that their text is shown, edited and printed like the rest of the letter.
//
// The editor's own HTML carries attributes that make held pieces and kept links: a text to be
// written instead of the one shown, a link's address. Only HTML that this editor itself put on the
// clipboard may make them: its copies mark each element that carries them with a value drawn at
// random when the window started, which no web page can know (the marker that every copy of the
// editor's library carries, "data-pm-slice", any page can write). Anywhere else those attributes
// are dropped, so that a web page cannot make the file hold other text than the user sees; a copy
// from another window pastes as the text it shows.

import { type Editor, Extension, type JSONContent } from '@tiptap/core'
import { DOMSerializer, DOMParser as LeitorDoEsquema, type Node as NoDoDocumento, type Schema } from '@tiptap/pm/model'
import { Plugin } from '@tiptap/pm/state'
import { prepararHtmlColado, prepararHtmlDoArquivo } from './preparoDoHtml'
import { ATRIBUTOS_DO_EDITOR } from './sintaxeGuardada'

const SELETOR_DO_EDITOR = ATRIBUTOS_DO_EDITOR.map((atributo) => `[${atributo}]`).join(',')

const COPIA_DO_EDITOR = 'data-copia-do-editor'

function marcaAoAcaso(): string {
  const bytes = crypto.getRandomValues(new Uint8Array(16))
  return Array.from(bytes, (byte) => byte.toString(16).padStart(2, '0')).join('')
}

const MARCA_DESTA_JANELA = marcaAoAcaso()

// The elements of the editor's own copy that carry its attributes, marked as this window's.
function marcarCopia(raiz: ParentNode): void {
  for (const elemento of Array.from(raiz.querySelectorAll(SELETOR_DO_EDITOR))) {
    elemento.setAttribute(COPIA_DO_EDITOR, MARCA_DESTA_JANELA)
  }
}

// The editor's attributes dropped from every element that does not carry this window's mark, or
// from every element when `todos`; the marks themselves are dropped too.
function semAtributosDoEditor(raiz: DocumentFragment, { todos = false } = {}): void {
  for (const elemento of Array.from(raiz.querySelectorAll(SELETOR_DO_EDITOR))) {
    if (!todos && elemento.getAttribute(COPIA_DO_EDITOR) === MARCA_DESTA_JANELA) continue
    for (const atributo of ATRIBUTOS_DO_EDITOR) elemento.removeAttribute(atributo)
  }
  for (const elemento of Array.from(raiz.querySelectorAll(`[${COPIA_DO_EDITOR}]`))) elemento.removeAttribute(COPIA_DO_EDITOR)
}

// The editor's writer of the HTML it puts on the clipboard: the schema's, with its copies marked.
class EscritorDaCopia extends DOMSerializer {
  serializeFragment(...argumentos: Parameters<DOMSerializer['serializeFragment']>): ReturnType<DOMSerializer['serializeFragment']> {
    const escrito = super.serializeFragment(...argumentos)
    marcarCopia(escrito)
    return escrito
  }
}

function escritorDaCopia(esquema: Schema): DOMSerializer {
  const doEsquema = DOMSerializer.fromSchema(esquema)
  return new EscritorDaCopia(doEsquema.nodes, doEsquema.marks)
}

// The HTML's elements in an inert template: nothing in it loads or runs, now or when it is
// written out again.
function modeloDe(html: string): HTMLTemplateElement {
  const modelo = document.createElement('template')
  modelo.innerHTML = html
  return modelo
}

// Pasted HTML as the editor may read it: the editor's attributes kept only where this window's
// copy put them.
export function htmlColado(html: string): string {
  const modelo = modeloDe(html)
  semAtributosDoEditor(modelo.content)
  prepararHtmlColado(modelo.content)
  return modelo.innerHTML
}

// Whether the blocks read show anything: text, an image, a rule. HTML that gives none (a lone
// opening or closing tag, a script, a processing instruction, comments) stays held as written.
function mostraAlgo(documento: NoDoDocumento): boolean {
  let mostra = false
  documento.descendants((no) => {
    if (mostra) return false
    if (no.isText) mostra = no.text!.trim() !== ''
    else if (no.isLeaf) mostra = no.type.name !== 'hardBreak' && no.type.name !== 'trechoGuardado'
    return !mostra
  })
  return mostra
}

// A comment among the HTML is the writer's note: held as written, as a comment in a line of text
// is, so that it stays in the file when the text around it is edited.
function guardarComentarios(esquema: Schema, fragmento: DocumentFragment): void {
  const andar = document.createTreeWalker(fragmento, NodeFilter.SHOW_COMMENT)
  const comentarios: Comment[] = []
  while (andar.nextNode()) comentarios.push(andar.currentNode as Comment)
  const escritor = DOMSerializer.fromSchema(esquema)
  for (const comentario of comentarios) {
    const bruto = `<!--${comentario.data}-->`
    comentario.replaceWith(escritor.serializeNode(esquema.nodes.trechoGuardado.create({ bruto, texto: bruto, tipo: 'html' })))
  }
}

// The blocks of an HTML block of a file, or nothing when it shows nothing.
export function blocosDoHtml(editor: Editor, html: string): JSONContent[] {
  const fragmento = modeloDe(html).content
  semAtributosDoEditor(fragmento, { todos: true })
  prepararHtmlDoArquivo(fragmento)
  guardarComentarios(editor.schema, fragmento)
  const documento = LeitorDoEsquema.fromSchema(editor.schema).parse(fragmento)
  return mostraAlgo(documento) ? (documento.toJSON().content as JSONContent[]) : []
}

// The reader's token of an HTML block that is more than comments (see `lexicoQueGuarda`).
export const FICHA_HTML = 'htmlDeFora'

export function htmlDeFora() {
  let editor: Editor | null = null
  return Extension.create({
    name: 'htmlDeFora',
    onBeforeCreate() {
      editor = this.editor
    },
    markdownTokenName: FICHA_HTML,
    parseMarkdown: (token, h) => {
      const bruto = String(token.raw ?? '')
      const blocos = editor ? blocosDoHtml(editor, bruto) : []
      return blocos.length > 0 ? blocos : h.createNode('blocoGuardado', { bruto: bruto.replace(/\s+$/, '') })
    },
    addProseMirrorPlugins() {
      const clipboardSerializer = escritorDaCopia(this.editor.schema)
      return [new Plugin({ props: { clipboardSerializer, transformPastedHTML: (html) => htmlColado(html) } })]
    },
  })
}
