// The editor's reader, which hands on, as pieces to be held whole, what the editor has no way to
// show: blocks of HTML comments and reference definitions, HTML comments and tags inside a text
// and the marker of a task item (moved into the item's first text, where it is shown as its
// text). Any other HTML block goes on to be read as HTML (`htmlDeFora`). It also marks
// each top-level token with where its text begins, so that each block can be kept as its source.

import type { Lexer, Token } from 'marked'
import { FICHA_HTML } from './htmlDeFora'

export const INICIO_NO_TEXTO = Symbol('início no texto')

type Ficha = Token & { [INICIO_NO_TEXTO]?: number; tokens?: Ficha[]; items?: Ficha[] }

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

// An HTML block of nothing but comments: the writer's notes.
function soComentarios(html: string): boolean {
  return html.replace(/<!--[\s\S]*?-->/g, '').trim() === ''
}

function guardar(fichas: Ficha[]): void {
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
        moverMarcador(item)
        guardar(item.tokens ?? [])
      }
    }
    if (ficha.type !== 'table' && ficha.tokens) guardar(ficha.tokens)
  })
}

type ClasseDoLexer = typeof Lexer

export function lexerQueGuarda(Base: ClasseDoLexer): ClasseDoLexer {
  return class LexerQueGuarda extends Base {
    lex(texto: string) {
      const fichas = super.lex(texto) as Ficha[]
      let inicio = 0
      for (const ficha of fichas) {
        ficha[INICIO_NO_TEXTO] = inicio
        inicio += ficha.raw.length
      }
      guardar(fichas)
      return fichas as unknown as ReturnType<Lexer['lex']>
    }
  } as ClasseDoLexer
}
