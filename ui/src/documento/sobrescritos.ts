// Superscripts and subscripts, as other editors write them: between "<sup>" and "</sup>" or "<sub>"
// and "</sub>" tags, in a line of Markdown or in HTML. The text between the tags is ordinary text
// of the letter, shown and printed raised or lowered; the tags stay in the file, those of a line
// of Markdown as they were written. The editor offers no way to make one.

import { Mark } from '@tiptap/core'

type Etiqueta = 'sup' | 'sub'

const NOME_DA_ALTURA: Record<Etiqueta, string> = { sup: 'sobrescrito', sub: 'subscrito' }

function marcaDeAltura(etiqueta: Etiqueta) {
  const nome = NOME_DA_ALTURA[etiqueta]
  return Mark.create({
    name: nome,
    // Text typed right after an exponent is not part of it.
    inclusive: false,
    excludes: 'sobrescrito subscrito',

    addAttributes: () => ({
      abre: { default: `<${etiqueta}>`, rendered: false },
      fecha: { default: `</${etiqueta}>`, rendered: false },
    }),

    parseHTML: () => [{ tag: etiqueta }],
    renderHTML: () => [etiqueta, 0],

    markdownTokenName: nome,
    parseMarkdown: (token, h) =>
      h.applyMark(nome, h.parseInline(token.tokens ?? []), { abre: token.abre, fecha: token.fecha }),
    renderMarkdown: (node, h) => `${node.attrs?.abre ?? `<${etiqueta}>`}${h.renderChildren(node)}${node.attrs?.fecha ?? `</${etiqueta}>`}`,
  })
}

export const Sobrescrito = marcaDeAltura('sup')
export const Subscrito = marcaDeAltura('sub')

interface FichaEmLinha {
  type: string
  raw: string
  block?: boolean
  tokens?: FichaEmLinha[]
}

const ABRE = /^<(sup|sub)(?:\s[^<>]*)?>$/i
const fechaDe = (etiqueta: string) => new RegExp(`^</${etiqueta}\\s*>$`, 'i')

// In the tokens of one line of text, each "<sup>" or "<sub>" tag and the tag that closes it, with
// what stands between them, as one token of the mark; a tag left open stays as it was read.
export function juntarAlturas<F extends FichaEmLinha>(fichas: F[]): void {
  for (let i = 0; i < fichas.length; i++) {
    const abre = fichas[i]
    const etiqueta = abre.type === 'html' && !abre.block ? ABRE.exec(abre.raw)?.[1]?.toLowerCase() : undefined
    if (etiqueta !== 'sup' && etiqueta !== 'sub') continue
    const fecha = fechaDe(etiqueta)
    let fundo = 0
    let fim = -1
    for (let j = i + 1; j < fichas.length && fim < 0; j++) {
      const ficha = fichas[j]
      if (ficha.type !== 'html') continue
      if (ABRE.exec(ficha.raw)?.[1]?.toLowerCase() === etiqueta) fundo++
      else if (fecha.test(ficha.raw)) {
        if (fundo === 0) fim = j
        else fundo--
      }
    }
    if (fim < 0) continue
    const dentro = fichas.slice(i + 1, fim)
    const junta = {
      type: NOME_DA_ALTURA[etiqueta],
      raw: [abre, ...dentro, fichas[fim]].map((ficha) => ficha.raw).join(''),
      abre: abre.raw,
      fecha: fichas[fim].raw,
      tokens: dentro,
    }
    fichas.splice(i, fim - i + 1, junta as unknown as F)
  }
}
