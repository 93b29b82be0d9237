// Blanks of a form typed elsewhere ("CPF: ___.___.___-__", "Nome: __ Idade: __", a signature
// line): a run of two or more underscores with no letter or digit on either side is text. The
// library would pair such runs as emphasis around a dot, a slash or a dash, or take one of their
// underscores to close an emphasis opened far away. A run that opens a pair of "__" the library
// reads as strong emphasis around a text holding a letter or digit, and no blank, is left to the
// library: it is bold (`__"dipirona"__`, `__(AAS)__`, `__*500 mg*__`). A pair around other
// blanks is not: it is blanks paired across the words between them (`RG: __.___.___-_` and
// `Data: __/__/____` on the next line).

import type { MarkedExtension, Tokens } from 'marked'

const LETRA_OU_DIGITO = /[\p{L}\p{N}]/u
const LACUNA = /(?<![\p{L}\p{N}_])_{2,}(?![\p{L}\p{N}_])/u

type Enfase = Tokens.Em | Tokens.Strong

// The strong emphasis that a token of the library opens with its first two underscores: itself,
// or the strong inside an emphasis of three (`___texto___`).
function forteDoPar(ficha: Enfase): Tokens.Strong | undefined {
  if (ficha.type === 'strong') return ficha
  const dentro = ficha.tokens[0]
  return dentro?.type === 'strong' && dentro.raw === ficha.raw.slice(1, -1) ? (dentro as Tokens.Strong) : undefined
}

interface TokenizerDeEnfase {
  emStrong(src: string, maskedSrc: string, prevChar: string): Enfase | undefined
}

export const lacunas: MarkedExtension = {
  extensions: [
    {
      name: 'lacuna',
      level: 'inline',
      start: (src: string) => {
        const onde = src.indexOf('__')
        return onde < 0 ? undefined : onde
      },
      tokenizer(src, tokens) {
        const corrida = /^_{2,}/.exec(src)?.[0]
        if (!corrida) return undefined
        const anterior = String(tokens[tokens.length - 1]?.raw ?? '')
        const antes = anterior.charAt(anterior.length - 1)
        if (LETRA_OU_DIGITO.test(src.charAt(corrida.length)) || LETRA_OU_DIGITO.test(antes)) return undefined
        const leitor = this.lexer.options.tokenizer as unknown as TokenizerDeEnfase
        const enfase = leitor.emStrong(src, src, antes)
        const forte = enfase && forteDoPar(enfase)
        if (forte && LETRA_OU_DIGITO.test(forte.text) && !LACUNA.test(forte.text)) return undefined
        return { type: 'text', raw: corrida, text: corrida }
      },
    },
  ],
}
