// A table's lines as they read: the text between a pair of "<sup>" or "<sub>" tags raised or
// lowered, the tags themselves not shown; a "<br>" in a cell shown as a blank (a row stands on one
// line), so that the words it parts never join; an image, inline or by reference to the
// document's definitions, shown as it is in a paragraph, a vault image as the image and one from
// outside the vault as its note; a link, inline or by reference, printed as its text, as a
// paragraph's link is; a reference to no definition is text, as a standard reader reads it. Only the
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
const IMAGEM = /(?<!\\)!\[((?:\\.|[^\]\\\n])*)\]\(\s*(<[^>\n]*>|[^\s()]*)(?:\s+"(?:\\.|[^"\\\n])*")?\s*\)/g
// A link's text or a reference's, as a standard reader takes it: brackets in pairs (an image's
// among them, inline or by reference) and code spans; a label holds no bracket.
const TEXTO_DO_LINK = String.raw`(?:\[(?:\\.|[^[\]\\\n])*\]|\\.|` + '`+(?!`)[^`\\n]*?`+(?!`)|``+(?=\\])' + String.raw`|[^[\]\\` + '`' + String.raw`\n])*?`
const ROTULO = String.raw`(?!\s*\])(?:\\.|[^[\]\\\n])+`
// A reference, "[texto][rótulo]", "[rótulo][]" or "[rótulo]": an image's after a "!".
const REFERENCIA = String.raw`\[(${TEXTO_DO_LINK})\]\[(${ROTULO})\]|\[(${ROTULO})\](?:\[\])?`
const IMAGEM_REFERIDA = new RegExp(String.raw`(?<!\\)!(?:${REFERENCIA})`, 'g')
const LINK_REFERIDO = new RegExp(String.raw`(?<![\\!])(?:${REFERENCIA})`, 'g')
const LINK = new RegExp(String.raw`(?<![\\!])\[(${TEXTO_DO_LINK})\]${ALVO}`, 'g')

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

interface Referencia {
  de: number
  ate: number
  texto: string // the link's text, the image's alt text
  alvo: string
}

// The references of a line that name a definition, found as a standard reader finds them: where
// one names none, its first character is text and the reading goes on after it.
function* referencias(texto: string, padrao: RegExp, definicoes: () => Definicoes): Generator<Referencia> {
  padrao.lastIndex = 0
  for (let achado = padrao.exec(texto); achado; achado = padrao.exec(texto)) {
    const [inteiro, textoDoLink, rotulo, soRotulo] = achado
    const alvo = alvoDaReferencia(definicoes(), rotulo ?? soRotulo)
    if (alvo === undefined) padrao.lastIndex = achado.index + 1
    else yield { de: achado.index, ate: achado.index + inteiro.length, texto: textoDoLink ?? soRotulo, alvo }
  }
}

// A link's syntax around its text, from `de` to `ate`, its text ending at `fimDoTexto`: shown, and
// left out of the print.
function decorarLink(de: number, fimDoTexto: number, ate: number, decoracoes: Decoration[]): void {
  decoracoes.push(soNaTela(de, de + 1), soNaTela(fimDoTexto, ate))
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
  const emLinha = imagens.length
  for (const { de, ate, texto: alt, alvo } of referencias(texto, IMAGEM_REFERIDA, definicoes)) {
    // An image written inline is read as such first.
    if (imagens.slice(0, emLinha).some(([outraDe, outraAte]) => de < outraAte && outraDe < ate)) continue
    imagens.push([de, ate])
    decorarImagem(inicio + de, inicio + ate, alvo, semEscapes(alt), pasta, decoracoes)
  }
  // Each inline link's syntax around its text: a reference there is none of its own (the link is
  // read first); one inside the link's text is, as an image there is.
  const emVoltaDosLinks: [number, number][] = []
  for (const achado of texto.matchAll(LINK)) {
    const fimDoTexto = achado.index + 1 + achado[1].length
    emVoltaDosLinks.push([achado.index, achado.index + 1], [fimDoTexto, achado.index + achado[0].length])
    decorarLink(inicio + achado.index, inicio + fimDoTexto, inicio + achado.index + achado[0].length, decoracoes)
  }
  // Inside an image's syntax there is no link.
  for (const { de, ate, texto: doLink } of referencias(texto, LINK_REFERIDO, definicoes)) {
    if ([...imagens, ...emVoltaDosLinks].some(([outraDe, outraAte]) => outraDe <= de && de < outraAte)) continue
    decorarLink(inicio + de, inicio + de + 1 + doLink.length, inicio + ate, decoracoes)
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
