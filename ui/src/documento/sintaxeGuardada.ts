// Pieces of Markdown that this editor has no way to show, held in the document as the exact text
// they were read from and written back as it, without the writer's escaping: a link keeps its
// address and title around its text, which stays ordinary editor text; an address written alone,
// a task's marker, an HTML comment, an HTML block that shows nothing and a reference's definition
// are each kept whole, as the narrowest piece that holds them; a table is kept as its lines.

import { Mark, Node } from '@tiptap/core'
import { Fragment } from '@tiptap/pm/model'
import { IMAGEM_DE_FORA } from './imagemDoCofre'
import { linhasDaTabela } from './linhasDaTabela'

// The attributes by which the editor's own HTML makes its held pieces and kept links, and a file's
// HTML its images from outside the vault; HTML from elsewhere loses them (see `htmlDeFora`).
const BRUTO = 'data-bruto'
const LINK_FECHA = 'data-link-fecha'
const BLOCO = 'data-bloco-guardado'
export const ATRIBUTOS_DO_EDITOR = [BRUTO, LINK_FECHA, BLOCO, IMAGEM_DE_FORA]

// What an inline held piece is: shown as its text, except HTML, shown muted and never printed.
type TipoDoTrecho = 'endereco' | 'tarefa' | 'html'

export const TrechoGuardado = Node.create({
  name: 'trechoGuardado',
  group: 'inline',
  inline: true,
  atom: true,
  selectable: false,

  addAttributes: () => ({
    bruto: { default: '' },
    texto: { default: '' },
    tipo: { default: 'html' as TipoDoTrecho },
  }),

  parseHTML: () => [
    {
      tag: `span[${BRUTO}]`,
      getAttrs: (el) => ({
        bruto: el.getAttribute(BRUTO) ?? '',
        texto: el.textContent ?? '',
        tipo: el.getAttribute('data-tipo') ?? 'html',
      }),
    },
  ],

  renderHTML: ({ node }) => [
    'span',
    { class: `trecho-guardado trecho-${node.attrs.tipo}`, [BRUTO]: node.attrs.bruto, 'data-tipo': node.attrs.tipo },
    node.attrs.texto,
  ],

  renderText: ({ node }) => (node.attrs.tipo === 'html' ? '' : node.attrs.texto),

  markdownTokenName: 'trechoGuardado',
  parseMarkdown: (token, h) =>
    h.createNode('trechoGuardado', { bruto: token.raw, texto: token.text ?? token.raw, tipo: token.tipo }),
  renderMarkdown: (node) => node.attrs?.bruto ?? '',
})

export const BlocoGuardado = Node.create({
  name: 'blocoGuardado',
  group: 'block',
  atom: true,

  addAttributes: () => ({ bruto: { default: '' } }),

  parseHTML: () => [{ tag: `div[${BLOCO}]`, getAttrs: (el) => ({ bruto: el.textContent ?? '' }) }],

  renderHTML: ({ node }) => ['div', { class: 'bloco-guardado', [BLOCO]: '' }, node.attrs.bruto],

  markdownTokenName: 'blocoGuardado',
  parseMarkdown: (token, h) => h.createNode('blocoGuardado', { bruto: String(token.raw ?? '').replace(/\s+$/, '') }),
  // In a list item the library puts only a line end between a block and the one before it, unless
  // it is a paragraph: a definition there would read as that paragraph's (or sub-item's) next
  // line. A blank line keeps it a block of its own, as a quote and the document keep theirs.
  renderMarkdown: (node, _h, ctx) => {
    const bruto: string = node.attrs?.bruto ?? ''
    return ctx?.parentType === 'listItem' && ctx.index > 0 ? `\n${bruto}` : bruto
  },
})

// The text of a link's source from its first "[" to the "]" that closes its text, when the link
// is written with its text in brackets: the rest is its address, title or reference.
function textoEntreColchetes(bruto: string, texto: string): boolean {
  return bruto.startsWith(`[${texto}]`)
}

export const LinkGuardado = Mark.create({
  name: 'linkGuardado',
  // Ahead of every other mark, so that it is written around them: a code span or a highlight
  // inside a link's text stays inside its brackets.
  priority: 1000,
  inclusive: false,

  addAttributes: () => ({
    abre: { default: '[' },
    fecha: { default: ']' },
  }),

  parseHTML: () => [
    {
      tag: `span[${LINK_FECHA}]`,
      getAttrs: (el) => ({ abre: el.getAttribute('data-link-abre') ?? '[', fecha: el.getAttribute(LINK_FECHA) }),
    },
  ],

  renderHTML: ({ mark }) => [
    'span',
    { class: 'link-guardado', 'data-link-abre': mark.attrs.abre, [LINK_FECHA]: mark.attrs.fecha },
    0,
  ],

  markdownTokenName: 'link',
  parseMarkdown: (token, h) => {
    const bruto = String(token.raw ?? '')
    const texto = String(token.text ?? '')
    if (!textoEntreColchetes(bruto, texto)) {
      // An address written alone, in angle brackets or bare: the address is its text.
      return h.createNode('trechoGuardado', { bruto, texto, tipo: 'endereco' })
    }
    const atributos = { abre: '[', fecha: bruto.slice(texto.length + 1) }
    // The reader puts a mark on text only; an image, a link's content too, carries it as well.
    const conteudo = h.parseInline(token.tokens ?? []).map((no) =>
      no.type === 'image' ? { ...no, marks: [...(no.marks ?? []), { type: 'linkGuardado', attrs: atributos }] } : no,
    )
    return h.applyMark('linkGuardado', conteudo, atributos)
  },
  renderMarkdown: (node, h) => `${node.attrs?.abre ?? '['}${h.renderChildren(node)}${node.attrs?.fecha ?? ']'}`,
})

// A table has no place in this editor; rather than lose it, it is kept as its lines, which the
// user may still edit as text and which are written back as they stand. An HTML table, of a file
// or pasted, becomes the same lines, one cell apart from the next.
export const TabelaEmTexto = Node.create({
  name: 'tabelaEmTexto',
  group: 'block',
  content: 'text*',
  marks: '',
  code: true,
  defining: true,
  // Its own block: a table pasted from elsewhere is not poured into the paragraph at the cursor,
  // and Backspace at its start does not join its lines to the paragraph above.
  isolating: true,

  parseHTML: () => [
    { tag: 'pre.tabela-em-texto', preserveWhitespace: 'full' },
    {
      tag: 'table',
      getContent: (tabela, schema) => {
        const linhas = linhasDaTabela(tabela as HTMLTableElement)
        return linhas ? Fragment.from(schema.text(linhas)) : Fragment.empty
      },
    },
  ],

  renderHTML: () => ['pre', { class: 'tabela-em-texto' }, 0],

  markdownTokenName: 'table',
  parseMarkdown: (token, h) => {
    const linhas = String(token.raw ?? '').replace(/\s+$/, '')
    return h.createNode('tabelaEmTexto', undefined, linhas ? [{ type: 'text', text: linhas }] : [])
  },
  renderMarkdown: (node) => (node.content ?? []).map((filho) => filho.text ?? '').join(''),
})
