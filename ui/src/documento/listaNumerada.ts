// The numbered list of the editor, read from the library's own list tokens, as bulleted lists are:
// the list extension's own tokenizer for numbered lists reads nesting, tasks and the two kinds of
// marker differently from the library, so it is left out.
//
// A list of HTML lettered or in roman numerals (`<ol type="a">`) is a numbered list like any other:
// the page shows every numbered list with numbers, and Markdown has only numbers. The list
// extension would keep its kind of marker and write letters, which read back as a paragraph.

import type { Attributes, JSONContent, MarkdownParseHelpers, MarkdownToken } from '@tiptap/core'
import { Node } from '@tiptap/core'
import OrderedList from '@tiptap/extension-ordered-list'

export const ListaNumerada = Node.create({
  ...OrderedList.config,
  addAttributes(): Attributes {
    const { type: _letrasOuRomanos, ...atributos } = (OrderedList.config.addAttributes?.call(this) ?? {}) as Attributes
    return atributos
  },
  markdownTokenizer: undefined,
  parseMarkdown: (token: MarkdownToken, h: MarkdownParseHelpers): JSONContent | JSONContent[] => {
    if (token.type !== 'list' || !token.ordered) return []
    const inicio = typeof token.start === 'number' ? token.start : 1
    return h.createNode('orderedList', inicio === 1 ? undefined : { start: inicio }, h.parseChildren(token.items ?? []))
  },
})
