// A table's lines as they read: the text between a pair of "<sup>" or "<sub>" tags raised or
// lowered, the tags themselves not shown; a "<br>" in a cell shown as a blank (a row stands on one
// line), so that the words it parts never join; an image shown as it is in a paragraph, a vault image as
// the image and one from outside the vault as its note; a link printed as its text, as a
// paragraph's link is. Only the screen and the print change: the lines, tags, links and image
// syntax included, are the text kept and written.

import { Extension } from '@tiptap/core'
import type { Node as NoDoDocumento } from '@tiptap/pm/model'
import { Plugin, PluginKey } from '@tiptap/pm/state'
import { Decoration, DecorationSet } from '@tiptap/pm/view'
import { imagemNaPagina, NOTA_DE_FORA } from './imagemDoCofre'
import { fonteRelativa } from './imagens'

const ALTURA = /(?<!\\)(<(sup|sub)(?:\s[^<>|\n]*)?>)([^|\n]*?)(<\/\2\s*>)/gi
// An image's or a link's target: its address, with or without angle brackets, and its title.
const ALVO = String.raw`\(\s*(?:<[^>\n]*>|[^\s()]*)(?:\s+"(?:\\.|[^"\\\n])*")?\s*\)`
const IMAGEM_NO_TEXTO = String.raw`!\[(?:\\.|[^\]\\\n])*\]${ALVO}`
const IMAGEM = /(?<!\\)!\[((?:\\.|[^\]\\\n])*)\]\(\s*(<[^>\n]*>|[^\s()]*)(?:\s+"(?:\\.|[^"\\\n])*")?\s*\)/g
// A link's text may hold an image, whose brackets do not close the link.
const LINK = new RegExp(String.raw`(?<![\\!])\[((?:${IMAGEM_NO_TEXTO}|\\.|[^\]\\\n])*)\]${ALVO}`, 'g')

const QUEBRA = /(?<!\\)<br\s*\/?>/gi

const oculto = (de: number, ate: number) => Decoration.inline(de, ate, { class: 'sintaxe-oculta' })
const soNaTela = (de: number, ate: number) => Decoration.inline(de, ate, { class: 'sintaxe-de-link' })

function nota(): HTMLElement {
  const elemento = document.createElement('span')
  elemento.className = 'nota-de-imagem'
  elemento.contentEditable = 'false'
  elemento.textContent = NOTA_DE_FORA
  return elemento
}

const semEscapes = (texto: string) => texto.replace(/\\(.)/g, '$1')

function branco(): HTMLElement {
  const elemento = document.createElement('span')
  elemento.contentEditable = 'false'
  elemento.textContent = ' '
  return elemento
}

function decorarLinhas(texto: string, inicio: number, pasta: () => string, decoracoes: Decoration[]): void {
  for (const achado of texto.matchAll(QUEBRA)) {
    const de = inicio + achado.index
    decoracoes.push(oculto(de, de + achado[0].length), Decoration.widget(de, branco, { side: -1, key: 'quebra' }))
  }
  for (const achado of texto.matchAll(ALTURA)) {
    const [inteiro, abre, etiqueta, dentro] = achado
    const de = inicio + achado.index
    const fimDoTexto = de + abre.length + dentro.length
    decoracoes.push(oculto(de, de + abre.length), oculto(fimDoTexto, de + inteiro.length))
    if (dentro !== '') decoracoes.push(Decoration.inline(de + abre.length, fimDoTexto, { nodeName: etiqueta.toLowerCase() }))
  }
  for (const achado of texto.matchAll(IMAGEM)) {
    const alt = semEscapes(achado[1])
    const fonte = achado[2].replace(/^<(.*)>$/, '$1')
    const de = inicio + achado.index
    decoracoes.push(oculto(de, de + achado[0].length))
    if (!fonteRelativa(fonte)) decoracoes.push(Decoration.widget(de, nota, { side: -1 }))
    else {
      // The same image drawn again keeps its element, so that typing does not make it flicker.
      const desenhar = () => imagemNaPagina(fonte, alt, pasta())
      decoracoes.push(Decoration.widget(de, desenhar, { side: -1, key: `imagem\n${fonte}\n${alt}` }))
    }
  }
  for (const achado of texto.matchAll(LINK)) {
    const de = inicio + achado.index
    const fimDoTexto = de + 1 + achado[1].length
    decoracoes.push(soNaTela(de, de + 1), soNaTela(fimDoTexto, de + achado[0].length))
  }
}

function decorarTabelas(documento: NoDoDocumento, pasta: () => string): DecorationSet {
  const decoracoes: Decoration[] = []
  documento.descendants((no, posicao) => {
    if (no.type.name === 'tabelaEmTexto') decorarLinhas(no.textContent, posicao + 1, pasta, decoracoes)
    return !no.isTextblock
  })
  return DecorationSet.create(documento, decoracoes)
}

const chave = new PluginKey<DecorationSet>('tabelaNaTela')

// `pastaAtual` gives the folder of the document open in the editor, against which a vault image's
// source is read.
export function tabelaNaTela(pastaAtual: () => string) {
  return Extension.create({
    name: 'tabelaNaTela',
    addProseMirrorPlugins: () => [
      new Plugin<DecorationSet>({
        key: chave,
        state: {
          init: (_config, estado) => decorarTabelas(estado.doc, pastaAtual),
          apply: (tr, anterior) => (tr.docChanged ? decorarTabelas(tr.doc, pastaAtual) : anterior),
        },
        props: { decorations: (estado) => chave.getState(estado) },
      }),
    ],
  })
}
