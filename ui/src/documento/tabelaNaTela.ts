// A table's lines as they read: the text between a pair of "<sup>" or "<sub>" tags raised or
// lowered, the tags themselves not shown; a "<br>" in a cell shown as a blank (a row stands on one
// line), so that the words it parts never join; an image, inline or by reference to the
// document's definitions, shown as it is in a paragraph, a vault image as the image and one from
// outside the vault as its note; a link printed as its text, as a paragraph's link is. Only the
// screen and the print change: the lines, tags, links and image syntax included, are the text
// kept and written. Backspace and Delete beside what does not show take what the screen shows
// there (`apagarNaTabela`).

import { Extension } from '@tiptap/core'
import type { Node as NoDoDocumento } from '@tiptap/pm/model'
import { type EditorState, Plugin, PluginKey } from '@tiptap/pm/state'
import { Decoration, DecorationSet } from '@tiptap/pm/view'
import { apagarNaTabela, type Desenho, type TrechosDaLinha } from './apagarNaTabela'
import { alvoDaReferencia, type Definicoes, definicoesDoDocumento } from './definicoes'
import { imagemNaPagina, NOTA_DE_FORA } from './imagemDoCofre'
import { fonteRelativa } from './imagens'

const ALTURA = /(?<!\\)(<(sup|sub)(?:\s[^<>|\n]*)?>)([^|\n]*?)(<\/\2\s*>)/gi
// An image's or a link's target: its address, with or without angle brackets, and its title.
const ALVO = String.raw`\(\s*(?:<[^>\n]*>|[^\s()]*)(?:\s+"(?:\\.|[^"\\\n])*")?\s*\)`
const IMAGEM_NO_TEXTO = String.raw`!\[(?:\\.|[^\]\\\n])*\]${ALVO}`
const IMAGEM = /(?<!\\)!\[((?:\\.|[^\]\\\n])*)\]\(\s*(<[^>\n]*>|[^\s()]*)(?:\s+"(?:\\.|[^"\\\n])*")?\s*\)/g
// A reference image, "![alt][rótulo]", "![rótulo][]" or "![rótulo]", its text and label as a
// standard reader takes them: the text may hold brackets in pairs and code spans, the label none.
const TEXTO_DA_REFERENCIA = String.raw`(?:\[(?:\\.|[^[\]\\\n])*\]|\\.|` + '`+(?!`)[^`\\n]*?`+(?!`)|``+(?=\\])' + String.raw`|[^[\]\\` + '`' + String.raw`\n])*?`
const ROTULO = String.raw`(?!\s*\])(?:\\.|[^[\]\\\n])+`
const IMAGEM_REFERIDA = new RegExp(String.raw`(?<!\\)!\[(${TEXTO_DA_REFERENCIA})\]\[(${ROTULO})\]|(?<!\\)!\[(${ROTULO})\](?:\[\])?`, 'g')
// A link's text may hold an image, whose brackets do not close the link.
const LINK = new RegExp(String.raw`(?<![\\!])\[((?:${IMAGEM_NO_TEXTO}|\\.|[^\]\\\n])*)\]${ALVO}`, 'g')

const QUEBRA = /(?<!\\)<br\s*\/?>/gi

// Syntax that does not show; the key handler finds it by its spec.
const oculto = (de: number, ate: number) => Decoration.inline(de, ate, { class: 'sintaxe-oculta' }, { oculto: true })
const soNaTela = (de: number, ate: number) => Decoration.inline(de, ate, { class: 'sintaxe-de-link' })

// What is drawn in place of the hidden syntax from `de` to `ate`, before it: Backspace and Delete
// take that syntax whole.
function desenho(de: number, ate: number, desenhar: () => HTMLElement, chave: string): Decoration {
  const trecho: Desenho = { em: de, ate }
  return Decoration.widget(de, desenhar, { side: -1, key: chave, desenho: trecho })
}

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

// An image's syntax from `de` to `ate`, hidden, with the image or its note drawn in its place.
function decorarImagem(de: number, ate: number, fonte: string, alt: string, pasta: () => string, decoracoes: Decoration[]): void {
  decoracoes.push(oculto(de, ate))
  if (!fonteRelativa(fonte)) decoracoes.push(desenho(de, ate, nota, 'nota'))
  // The same image drawn again keeps its element, so that typing does not make it flicker.
  else decoracoes.push(desenho(de, ate, () => imagemNaPagina(fonte, alt, pasta()), `imagem\n${fonte}\n${alt}`))
}

function decorarLinhas(texto: string, inicio: number, pasta: () => string, definicoes: () => Definicoes, decoracoes: Decoration[]): void {
  for (const achado of texto.matchAll(QUEBRA)) {
    const de = inicio + achado.index
    decoracoes.push(oculto(de, de + achado[0].length), desenho(de, de + achado[0].length, branco, 'quebra'))
  }
  for (const achado of texto.matchAll(ALTURA)) {
    const [inteiro, abre, etiqueta, dentro] = achado
    const de = inicio + achado.index
    const fimDoTexto = de + abre.length + dentro.length
    decoracoes.push(oculto(de, de + abre.length), oculto(fimDoTexto, de + inteiro.length))
    if (dentro !== '') decoracoes.push(Decoration.inline(de + abre.length, fimDoTexto, { nodeName: etiqueta.toLowerCase() }))
  }
  const imagens: [number, number][] = []
  for (const achado of texto.matchAll(IMAGEM)) {
    imagens.push([achado.index, achado.index + achado[0].length])
    const fonte = achado[2].replace(/^<(.*)>$/, '$1')
    decorarImagem(inicio + achado.index, inicio + achado.index + achado[0].length, fonte, semEscapes(achado[1]), pasta, decoracoes)
  }
  for (const achado of texto.matchAll(IMAGEM_REFERIDA)) {
    const [inteiro, alt, rotulo, soRotulo] = achado
    const fim = achado.index + inteiro.length
    // An image written inline is read as such first; a label the document does not define is text.
    if (imagens.some(([de, ate]) => achado.index < ate && de < fim)) continue
    const fonte = alvoDaReferencia(definicoes(), rotulo ?? soRotulo)
    if (fonte !== undefined) decorarImagem(inicio + achado.index, inicio + fim, fonte, semEscapes(alt ?? soRotulo), pasta, decoracoes)
  }
  for (const achado of texto.matchAll(LINK)) {
    const de = inicio + achado.index
    const fimDoTexto = de + 1 + achado[1].length
    decoracoes.push(soNaTela(de, de + 1), soNaTela(fimDoTexto, de + achado[0].length))
  }
}

function decorarTabelas(documento: NoDoDocumento, pasta: () => string): DecorationSet {
  const decoracoes: Decoration[] = []
  let definicoes: Definicoes | undefined
  const doDocumento = () => (definicoes ??= definicoesDoDocumento(documento))
  documento.descendants((no, posicao) => {
    if (no.type.name === 'tabelaEmTexto') decorarLinhas(no.textContent, posicao + 1, pasta, doDocumento, decoracoes)
    return !no.isTextblock
  })
  return DecorationSet.create(documento, decoracoes)
}

const chave = new PluginKey<DecorationSet>('tabelaNaTela')

// The syntax hidden in a table's lines from `de` to `ate` and what is drawn in place of some of it.
function trechosEntre(estado: EditorState, de: number, ate: number): TrechosDaLinha {
  const trechos: TrechosDaLinha = { ocultos: [], desenhos: [] }
  for (const decoracao of chave.getState(estado)?.find(de, ate) ?? []) {
    const spec = decoracao.spec as { oculto?: boolean; desenho?: Desenho }
    if (spec.oculto) trechos.ocultos.push({ de: decoracao.from, ate: decoracao.to })
    if (spec.desenho) trechos.desenhos.push(spec.desenho)
  }
  return trechos
}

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
    addKeyboardShortcuts() {
      const para = (sentido: 'tras' | 'frente') => () => apagarNaTabela(this.editor.view, sentido, trechosEntre)
      return {
        Backspace: para('tras'),
        'Shift-Backspace': para('tras'),
        'Mod-Backspace': para('tras'),
        Delete: para('frente'),
        'Mod-Delete': para('frente'),
      }
    },
  })
}
