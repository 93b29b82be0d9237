// HTML that comes from outside the editor: an HTML block of a file, and HTML pasted or dropped
// from another program. Both are read as the editor reads any HTML, by its schema's rules, so
// that their text is shown, edited and printed like the rest of the letter.
//
// The editor's own HTML carries attributes that make held pieces and kept links: a text to be
// written instead of the one shown, a link's address. Only HTML that the editor itself put on the
// clipboard (it marks its slices with "data-pm-slice") may make them; anywhere else those
// attributes are dropped, so that a web page cannot make the file hold other text than the user
// sees.

import { type Editor, Extension, type JSONContent } from '@tiptap/core'
import { DOMSerializer, DOMParser as LeitorDoEsquema, type Node as NoDoDocumento, type Schema } from '@tiptap/pm/model'
import { Plugin } from '@tiptap/pm/state'
import { prepararHtmlColado, prepararHtmlDoArquivo } from './preparoDoHtml'
import { ATRIBUTOS_DO_EDITOR } from './sintaxeGuardada'

const MARCA_DO_EDITOR = '[data-pm-slice]'

function semAtributosDoEditor(raiz: DocumentFragment): void {
  const seletor = ATRIBUTOS_DO_EDITOR.map((atributo) => `[${atributo}]`).join(',')
  for (const elemento of Array.from(raiz.querySelectorAll(seletor))) {
    for (const atributo of ATRIBUTOS_DO_EDITOR) elemento.removeAttribute(atributo)
  }
}

// The HTML's elements in an inert template: nothing in it loads or runs, now or when it is
// written out again.
function modeloDe(html: string): HTMLTemplateElement {
  const modelo = document.createElement('template')
  modelo.innerHTML = html
  return modelo
}

// Pasted HTML as the editor may read it: whole when it is the editor's own.
export function htmlColado(html: string): string {
  const modelo = modeloDe(html)
  if (modelo.content.querySelector(MARCA_DO_EDITOR)) return html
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
  semAtributosDoEditor(fragmento)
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
    addProseMirrorPlugins: () => [new Plugin({ props: { transformPastedHTML: (html) => htmlColado(html) } })],
  })
}
