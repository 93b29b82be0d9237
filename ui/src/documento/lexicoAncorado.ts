// The Markdown reader behind the editor: the library's own, with its block rules tried at the
// start of the remaining text only.
//
// The block lexer matches each rule against all the text still unread, and every rule begins with
// "^". WebKit's regular expression engine runs a rule with a quantified group (the rule of a
// thematic break, of a setext heading…) in its interpreter, which tries "^" at every position of
// the text before failing: each block costs time in proportion to the rest of the document, and a
// 200 KB document took seconds to read. A sticky rule is tried at one position only. The lexer
// takes every token from the start of the text it has left, so a block rule never matches
// anywhere else, and the sticky form finds exactly what the plain one finds.

import { Lexer, Marked, type MarkedOptions, type marked } from 'marked'

class RegraAncorada extends RegExp {
  exec(texto: string): RegExpExecArray | null {
    this.lastIndex = 0
    return super.exec(texto)
  }
}

// The setext heading's rule stays slow even when anchored: it walks its text line by line,
// testing each line end against the starts of every other block. Its text never holds a blank
// line ("\n\n" included) and ends at an underline of "=" or "-", so when the text up to the first
// "\n\n" has no underline line, the rule cannot match and is not run.
const LINHA_DE_SUBLINHADO = /\n {0,3}(?:=+|-+) *(?:\n|$)/

class RegraDoTituloSublinhado extends RegraAncorada {
  exec(texto: string): RegExpExecArray | null {
    const branca = texto.indexOf('\n\n')
    if (!LINHA_DE_SUBLINHADO.test(branca < 0 ? texto : texto.slice(0, branca + 1))) {
      this.lastIndex = 0
      return null
    }
    return super.exec(texto)
  }
}

type RegrasDoBloco = Record<string, unknown>

const ancoradas = new WeakMap<RegrasDoBloco, RegrasDoBloco>()

function ancorar(regras: RegrasDoBloco): RegrasDoBloco {
  let feitas = ancoradas.get(regras)
  if (feitas) return feitas
  feitas = Object.fromEntries(
    Object.entries(regras).map(([nome, regra]) => {
      if (!(regra instanceof RegExp) || !regra.source.startsWith('^') || regra.global || regra.sticky) return [nome, regra]
      const Ancorada = nome === 'lheading' ? RegraDoTituloSublinhado : RegraAncorada
      return [nome, new Ancorada(regra.source, regra.flags + 'y')]
    }),
  )
  ancoradas.set(regras, feitas)
  return feitas
}

// The lexer keeps its tokenizer in its options and gives it its rules on construction.
class LexerAncorado<Saida = string, SaidaDoDesenho = string> extends Lexer<Saida, SaidaDoDesenho> {
  constructor(opcoes?: MarkedOptions<Saida, SaidaDoDesenho>) {
    super(opcoes)
    const tokenizer = this.options.tokenizer!
    const regras = tokenizer.rules
    tokenizer.rules = { ...regras, block: ancorar(regras.block as RegrasDoBloco) as typeof regras.block }
  }
}

// One instance per editor: the editor's extensions register their tokenizers on it. The editor's
// option is typed as the library's default export, of which it uses only what an instance has.
export function markedAncorado(): typeof marked {
  const marcado = new Marked()
  marcado.Lexer = LexerAncorado
  return marcado as unknown as typeof marked
}
