// The HTML elements that stand for a block of their own or a line break: wherever one begins or
// ends, the words on either side belong to different lines, cells or paragraphs, and a text made
// of the HTML's words keeps a blank there. Lower case.

const QUEBRAM_O_TEXTO = new Set([
  'address', 'article', 'aside', 'blockquote', 'br', 'caption', 'center', 'dd', 'details', 'dialog', 'div', 'dl', 'dt',
  'fieldset', 'figcaption', 'figure', 'footer', 'form', 'h1', 'h2', 'h3', 'h4', 'h5', 'h6', 'header', 'hr', 'legend',
  'li', 'main', 'nav', 'ol', 'p', 'pre', 'section', 'summary', 'table', 'tbody', 'td', 'tfoot', 'th', 'thead', 'tr', 'ul',
])

export function quebraOTexto(nomeDoElemento: string): boolean {
  return QUEBRAM_O_TEXTO.has(nomeDoElemento.toLowerCase())
}

// Whether a tag written alone ("<summary>", "</td>", "<br/>") is one of those elements'.
export function tagQueQuebra(tag: string): boolean {
  const nome = /^<\/?([A-Za-z][\w-]*)/.exec(tag)?.[1]
  return nome !== undefined && quebraOTexto(nome)
}
