// The code block of the editor, written between fences long enough for its text: a fence of
// backticks one longer than the longest run of backticks that begins any of its lines, at least
// three, so that no line of the code closes it. A run after up to three blanks counts too, since
// a closing fence may stand that far in.

import CodeBlock from '@tiptap/extension-code-block'

export function cercaPara(codigo: string): string {
  let maior = 0
  for (const achado of codigo.matchAll(/^ {0,3}(`+)/gm)) maior = Math.max(maior, achado[1].length)
  return '`'.repeat(Math.max(3, maior + 1))
}

export const BlocoDeCodigo = CodeBlock.extend({
  renderMarkdown(node, h) {
    const codigo = h.renderChildren(node.content ?? [])
    const cerca = cercaPara(codigo)
    return `${cerca}${node.attrs?.language ?? ''}\n${codigo}\n${cerca}`
  },
})
