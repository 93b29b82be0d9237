// HTML from outside the editor made ready for its schema's rules, which know no links, captions or
// images from outside the vault. A file's HTML is the user's own text: its links keep their
// addresses (as kept links), its images their sources (shown as a note) and a table's caption
// becomes a paragraph above the table. Pasted HTML keeps its caption as that paragraph too, but
// its links become their text and its images from outside the vault are dropped, in a table's
// cells as anywhere else.

import { alvoDoLink, escaparTitulo, IMAGEM_DE_FORA } from './imagemDoCofre'
import { fonteRelativa } from './imagens'

function legendasAcima(raiz: DocumentFragment): void {
  for (const legenda of Array.from(raiz.querySelectorAll('caption'))) {
    const tabela = legenda.closest('table')
    const paragrafo = legenda.ownerDocument.createElement('p')
    paragrafo.append(...Array.from(legenda.childNodes))
    legenda.remove()
    if (tabela && paragrafo.textContent?.trim()) tabela.before(paragrafo)
  }
}

// What closes a link in Markdown after its text: its address and title.
function fechoDoLink(link: Element): string {
  const titulo = link.getAttribute('title')
  return `](${alvoDoLink(link.getAttribute('href') ?? '')}${titulo ? ` "${escaparTitulo(titulo)}"` : ''})`
}

// A table's links and images are written into its lines as they stand (`linhasDaTabela`).
const foraDeTabela = (elemento: Element) => elemento.closest('table') === null

export function prepararHtmlDoArquivo(raiz: DocumentFragment): void {
  legendasAcima(raiz)
  for (const link of Array.from(raiz.querySelectorAll('a[href]')).filter(foraDeTabela)) {
    const guardado = link.ownerDocument.createElement('span')
    guardado.setAttribute('data-link-abre', '[')
    guardado.setAttribute('data-link-fecha', fechoDoLink(link))
    guardado.append(...Array.from(link.childNodes))
    link.replaceWith(guardado)
  }
  for (const imagem of Array.from(raiz.querySelectorAll('img[src]'))) {
    if (!fonteRelativa(imagem.getAttribute('src'))) imagem.setAttribute(IMAGEM_DE_FORA, '')
  }
}

// An image from outside the vault that still carries the editor's mark is this window's own copy
// (the marks of any other paste are gone by now), and keeps its source.
export function prepararHtmlColado(raiz: DocumentFragment): void {
  legendasAcima(raiz)
  for (const link of Array.from(raiz.querySelectorAll('a'))) link.replaceWith(...Array.from(link.childNodes))
  for (const imagem of Array.from(raiz.querySelectorAll('img'))) {
    if (!fonteRelativa(imagem.getAttribute('src')) && !imagem.hasAttribute(IMAGEM_DE_FORA)) imagem.remove()
  }
}
