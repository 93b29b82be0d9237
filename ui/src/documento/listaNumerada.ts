// The numbered list of the editor, read from the library's own list tokens, as bulleted lists are:
// the list extension's own tokenizer for numbered lists reads nesting, tasks and the two kinds of
// marker differently from the library, so it is left out.
//
// A list of HTML lettered or in roman numerals (`<ol type="a">`) shows its own markers, but Markdown
// has only numbers: its items are written numbered, so that they read back as a list. The list
// extension's writer would write the letters, which read back as a paragraph; it never sees the
// kind of marker, which is kept under a name of the editor's own.

import type { Attributes, JSONContent, MarkdownParseHelpers, MarkdownToken } from '@tiptap/core'
import { Node } from '@tiptap/core'
import OrderedList from '@tiptap/extension-ordered-list'

export const ListaNumerada = Node.create({
  ...OrderedList.config,
  addAttributes(): Attributes {
    const { type: tipo, ...outros } = (OrderedList.config.addAttributes?.call(this) ?? {}) as Attributes
    return {
      ...outros,
      marcadores: {
        default: null,
        parseHTML: tipo?.parseHTML,
        renderHTML: (atributos) => (atributos.marcadores ? { type: atributos.marcadores } : {}),
      },
    }
  },
  markdownTokenizer: undefined,
  parseMarkdown: (token: MarkdownToken, h: MarkdownParseHelpers): JSONContent | JSONContent[] => {
    if (token.type !== 'list' || !token.ordered) return []
    const inicio = typeof token.start === 'number' ? token.start : 1
    return h.createNode('orderedList', inicio === 1 ? undefined : { start: inicio }, h.parseChildren(token.items ?? []))
  },
})
