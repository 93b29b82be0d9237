// The reference definitions of a document ("[selo]: anexos/selo.png"), which the editor holds as
// the writer's notes, read as a standard Markdown reader reads them: the label without regard to
// case or runs of blanks, the first definition of a label the one that counts, the address
// without its angle brackets and escapes. A reference image or link is read against them.

import type { Node as NoDoDocumento } from '@tiptap/pm/model'
import { Lexer, type Links } from 'marked'

export type Definicoes = Links

export function definicoesDoDocumento(documento: NoDoDocumento): Definicoes {
  const definicoes: Definicoes = Object.create(null)
  documento.descendants((no) => {
    if (no.type.name !== 'blocoGuardado') return !no.isTextblock
    // Each held block alone: a comment left open in one cannot swallow the definitions of another.
    for (const [rotulo, definicao] of Object.entries(new Lexer().lex(String(no.attrs.bruto ?? '')).links)) {
      if (!(rotulo in definicoes)) definicoes[rotulo] = definicao
    }
    return false
  })
  return definicoes
}

// The address a reference names, or undefined when the document does not define it.
export function alvoDaReferencia(definicoes: Definicoes, rotulo: string): string | undefined {
  return definicoes[rotulo.replace(/\s+/g, ' ').toLowerCase()]?.href
}
