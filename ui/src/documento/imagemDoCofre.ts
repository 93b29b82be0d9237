// The editor's image node: an inline image whose source is a path relative to the document's
// folder, read from the vault through the window's image cache. Sources that are not relative are
// never loaded, and HTML pasted from elsewhere keeps only images with relative sources; an HTML
// block of a file, and the editor's own copy, keep every image, marked when its source is not
// relative.

import Image from '@tiptap/extension-image'
import { codificarFonte, fonteRelativa, resolverCaminho, urlDaImagem } from './imagens'

// Alt text and title are written so that a "]" or a quote in them cannot end the link early; the
// target keeps its encoding, with blanks, parentheses and angle brackets escaped as well.
export function escaparAlt(alt: string): string {
  return alt.replace(/([\\[\]])/g, '\\$1')
}

export function escaparTitulo(titulo: string): string {
  return titulo.replace(/(["\\])/g, '\\$1')
}

export function alvoDoLink(fonte: string): string {
  return fonte.replace(/[\s()<>]/g, (c) => (c === '(' || c === ')' ? codificarFonte(c) : encodeURIComponent(c)))
}

// What an image from outside the vault shows in its place.
export const NOTA_DE_FORA = '[imagem de fora do cofre não é mostrada]'

// An image of a document on the page: a relative source read from the vault, against the folder
// of the document open now; any other source loads nothing and shows the note.
export function imagemNaPagina(fonte: string, alt: string, pasta: string): HTMLImageElement {
  const img = document.createElement('img')
  img.className = 'imagem-cofre'
  img.alt = alt
  if (!fonteRelativa(fonte)) {
    img.alt = NOTA_DE_FORA
    return img
  }
  urlDaImagem(resolverCaminho(pasta, fonte)).then(
    (url) => {
      img.src = url
    },
    () => {
      img.alt = `[imagem não encontrada: ${fonte}]`
    },
  )
  return img
}

// The mark that the reader of a file's HTML puts on an image whose source is not relative (see
// `htmlDeFora`); HTML from elsewhere loses it.
export const IMAGEM_DE_FORA = 'data-imagem-de-fora'

export function imagemDoCofre(pastaAtual: () => string) {
  return Image.extend({
    parseHTML() {
      return [
        { tag: 'img[src]', getAttrs: (el) => (fonteRelativa(el.getAttribute('src')) ? null : false) },
        { tag: `img[src][${IMAGEM_DE_FORA}]` },
      ]
    },

    // The editor's own copy of such an image keeps it when pasted back, as the file's HTML did.
    renderHTML({ node, HTMLAttributes }) {
      const deFora = fonteRelativa(node.attrs.src) ? {} : { [IMAGEM_DE_FORA]: '' }
      return ['img', { ...HTMLAttributes, ...deFora }]
    },

    // The writer opens and closes marks around text only: an image that is a link's content
    // writes the link around itself.
    renderMarkdown: (node) => {
      const alt = escaparAlt(node.attrs?.alt ?? '')
      const fonte = alvoDoLink(node.attrs?.src ?? '')
      const titulo = node.attrs?.title
      const imagem = titulo ? `![${alt}](${fonte} "${escaparTitulo(titulo)}")` : `![${alt}](${fonte})`
      const link = node.marks?.find((marca) => marca.type === 'linkGuardado')
      return link ? `${link.attrs?.abre ?? '['}${imagem}${link.attrs?.fecha ?? ']'}` : imagem
    },

    // No update step: a changed node gets a new view, which finds its path in the cache.
    addNodeView() {
      return ({ node }) => ({ dom: imagemNaPagina(node.attrs.src ?? '', node.attrs.alt ?? '', pastaAtual()) })
    },
  }).configure({ inline: true })
}
