// The editor's reader, which hands on, as pieces to be held whole, what the editor has no way to
// show: blocks of HTML comments and reference definitions, HTML comments and tags inside a text
// (but for a superscript's or subscript's pair of tags, read as a mark of the text between them)
// and the marker of a task item (moved into the item's first text, where it is shown as its
// text). Any other HTML block goes on to be read as HTML (`htmlDeFora`). It also marks each
// top-level token with where its text stands in the text read, so that each block can be kept as
// its source.

import type { Lexer, Token, Tokens } from 'marked'
import { FICHA_HTML } from './htmlDeFora'
import { juntarAlturas } from './sobrescritos'

export const INICIO_NO_TEXTO = Symbol('início no texto')
// Tokens of one run follow one another in the text with nothing between them; the text between
// two tokens of different runs is not known to be only what the reader read as tokens.
export const CORRIDA = Symbol('corrida')

type Ficha = Token & { [INICIO_NO_TEXTO]?: number; [CORRIDA]?: number; tokens?: Ficha[]; items?: Item[] }
type Item = Tokens.ListItem & { tokens: Ficha[] }

// Named character references other than the four that the editor's reader undoes itself, read as
// the characters they stand for: "&copy;" is "©" in the editor, not a text of six characters.
const REFERENCIA_NOMEADA = /&([A-Za-z][A-Za-z0-9]{1,31});/g
const DESFEITAS_PELO_LEITOR = new Set(['lt', 'gt', 'quot', 'amp'])

function desfazerReferencias(texto: string): string {
  if (!texto.includes('&')) return texto
  return texto.replace(REFERENCIA_NOMEADA, (inteira, nome: string) => {
    if (DESFEITAS_PELO_LEITOR.has(nome)) return inteira
    const caixa = document.createElement('textarea')
    caixa.innerHTML = inteira
    const caractere = caixa.value
    // An unknown name stays as written, and nothing decoded may start another reference.
    return caractere === inteira || caractere.includes('&') ? inteira : caractere
  })
}

// Inline tags that the editor reads as its own marks and breaks; any other inline HTML, a comment
// included, is held as written.
const TAGS_DO_EDITOR = new Set(['b', 'strong', 'i', 'em', 's', 'del', 'strike', 'code', 'mark', 'br'])

function marcaDoEditor(html: string): boolean {
  const tag = /^<\/?([A-Za-z][\w-]*)/.exec(html)?.[1]
  return tag !== undefined && TAGS_DO_EDITOR.has(tag.toLowerCase())
}

function trecho(bruto: string, tipo: 'tarefa' | 'html'): Ficha {
  return { type: 'trechoGuardado', raw: bruto, text: bruto, tipo } as unknown as Ficha
}

// The marker "[x] " of a task item goes to the front of the item's first text.
function moverMarcador(item: Ficha): void {
  const filhos = item.tokens ?? []
  if (filhos[0]?.type !== 'checkbox') return
  const marcador = trecho(String(filhos[0].raw), 'tarefa')
  filhos.shift()
  const primeiro = filhos[0]
  if (primeiro && (primeiro.type === 'text' || primeiro.type === 'paragraph') && primeiro.tokens) {
    primeiro.tokens.unshift(marcador)
  } else {
    filhos.unshift({ type: 'paragraph', raw: marcador.raw, text: marcador.raw, tokens: [marcador] } as Ficha)
  }
}

// A list item whose first line is blank ("-" alone, its text on the lines below): the blank line
// is no part of the item's content. Read as a block of its own it would give the item an empty
// first paragraph and leave its text outside any paragraph, shown and written as neither.
function semLinhaEmBrancoNoInicio(item: Ficha): void {
  while (item.tokens?.[0]?.type === 'space') item.tokens.shift()
}

// An HTML block of nothing but comments: the writer's notes.
function soComentarios(html: string): boolean {
  return html.replace(/<!--[\s\S]*?-->/g, '').trim() === ''
}

// The line end after an HTML line break, with the blanks around it: in HTML it is only space, and
// kept as text after the break it would be written as a blank line, which ends the paragraph or
// the list item there.
const FIM_DE_LINHA_APOS_QUEBRA = /^[ \t]*\n[ \t]*/

function semFimDeLinhaAposQuebra(fichas: Ficha[]): void {
  for (let i = fichas.length - 1; i > 0; i--) {
    const quebra = fichas[i - 1]
    const seguinte = fichas[i]
    if (quebra.type !== 'html' || quebra.block || !/^<br\b/i.test(quebra.raw)) continue
    if (seguinte.type !== 'text' || seguinte.tokens || !FIM_DE_LINHA_APOS_QUEBRA.test(seguinte.text)) continue
    seguinte.text = seguinte.text.replace(FIM_DE_LINHA_APOS_QUEBRA, '')
    if (seguinte.text === '') fichas.splice(i, 1)
  }
}

// Whether a text between tokens is one the reader, knowing the document's references, reads as
// nothing.
type SemFichas = (trecho: string) => boolean

function guardar(fichas: Ficha[], semFichas: SemFichas): void {
  juntarAlturas(fichas)
  semFimDeLinhaAposQuebra(fichas)
  fichas.forEach((ficha, i) => {
    if (ficha.type === 'def' || (ficha.type === 'html' && ficha.block && soComentarios(ficha.raw))) {
      fichas[i] = { ...ficha, type: 'blocoGuardado' } as unknown as Ficha
      return
    }
    if (ficha.type === 'html' && ficha.block) {
      fichas[i] = { ...ficha, type: FICHA_HTML } as unknown as Ficha
      return
    }
    if (ficha.type === 'html' && !marcaDoEditor(ficha.raw)) {
      fichas[i] = trecho(ficha.raw, 'html')
      return
    }
    if (ficha.type === 'text' && !ficha.tokens) ficha.text = desfazerReferencias(ficha.text)
    if (ficha.type === 'list') {
      for (const item of ficha.items ?? []) {
        semLinhaEmBrancoNoInicio(item)
        moverMarcador(item)
        item.tokens = comLinhasGuardadas(item.text, item.tokens, semFichas)
        guardar(item.tokens, semFichas)
      }
    }
    if (ficha.type === 'blockquote') ficha.tokens = comLinhasGuardadas(ficha.text, ficha.tokens ?? [], semFichas)
    if (ficha.type !== 'table' && ficha.tokens) guardar(ficha.tokens, semFichas)
  })
}

// Where the text of `bruto` begins at the start of a line, from `desde` on; -1 when it is not there.
function inicioDeLinha(texto: string, bruto: string, desde: number): number {
  for (let onde = texto.indexOf(bruto, desde); onde >= 0; onde = texto.indexOf(bruto, onde + 1)) {
    if (onde === 0 || texto.charAt(onde - 1) === '\n') return onde
  }
  return -1
}

interface Situada {
  ficha: Ficha
  inicio: number // where its text begins, -1 when it was not found
  corrida: number
}

// Places each token of a text (the document's, or a quote's or a list item's content) in that
// text, from the text itself: a token's text is looked for where the one before it ended. Lines
// the reader skipped without a token (a reference defined a second time), between two tokens or
// after the last, become a held block of their own, so that they are shown, and written back,
// like the first definition. A token found further on, past text that would give tokens, begins a
// new run; one not found at all has no place.
function situar(texto: string, fichas: Ficha[], semFichas: SemFichas): Situada[] {
  const situadas: Situada[] = []
  let cursor = 0
  let corrida = 0
  const guardarLinhas = (ate: number) => {
    const entre = texto.slice(cursor, ate)
    if (entre.trim() === '') return
    if (!semFichas(entre)) {
      corrida++
      return
    }
    situadas.push({ ficha: { type: 'blocoGuardado', raw: entre } as unknown as Ficha, inicio: cursor, corrida })
  }
  for (const ficha of fichas) {
    const inicio = texto.startsWith(ficha.raw, cursor) ? cursor : inicioDeLinha(texto, ficha.raw, cursor)
    if (inicio < 0) {
      corrida++
      situadas.push({ ficha, inicio, corrida })
      continue
    }
    guardarLinhas(inicio)
    situadas.push({ ficha, inicio, corrida })
    cursor = inicio + ficha.raw.length
  }
  guardarLinhas(texto.length)
  return situadas
}

// A container's tokens with the lines its reading skipped kept among them; where they stand in
// its content is of no use, the container being kept or written whole.
function comLinhasGuardadas(texto: string, fichas: Ficha[], semFichas: SemFichas): Ficha[] {
  return situar(texto, fichas, semFichas).map(({ ficha }) => ficha)
}

// The top-level tokens, each marked with where it stands in the text and its run.
function situarNoDocumento(texto: string, fichas: Ficha[], semFichas: SemFichas): Ficha[] {
  return situar(texto, fichas, semFichas).map(({ ficha, inicio, corrida }) => {
    if (inicio >= 0) Object.assign(ficha, { [INICIO_NO_TEXTO]: inicio, [CORRIDA]: corrida })
    return ficha
  })
}

type ClasseDoLexer = typeof Lexer

export function lexerQueGuarda(Base: ClasseDoLexer): ClasseDoLexer {
  return class LexerQueGuarda extends Base {
    lex(texto: string) {
      const lidas = super.lex(texto)
      const semFichas: SemFichas = (trecho) => {
        const leitor = new Base(this.options)
        leitor.tokens.links = Object.assign(Object.create(null), lidas.links)
        return leitor.blockTokens(trecho).every((ficha) => ficha.type === 'space')
      }
      const fichas = situarNoDocumento(texto.replace(/\r\n?/g, '\n'), lidas as Ficha[], semFichas)
      guardar(fichas, semFichas)
      const lista = fichas as unknown as typeof lidas
      lista.links = lidas.links
      return lista
    }
  } as ClasseDoLexer
}
