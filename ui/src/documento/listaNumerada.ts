// The numbered list of the editor, read from the library's own list tokens, as bulleted lists are:
// the list extension's own tokenizer for numbered lists reads nesting, tasks and the two kinds of
// marker differently from the library, so it is left out.

import type { JSONContent, MarkdownParseHelpers, MarkdownToken } from '@tiptap/core'
import { Node } from '@tiptap/core'
import OrderedList from '@tiptap/extension-ordered-list'

export const ListaNumerada = Node.create({
  ...OrderedList.config,
  markdownTokenizer: undefined,
  parseMarkdown: (token: MarkdownToken, h: MarkdownParseHelpers): JSONContent | JSONContent[] => {
    if (token.type !== 'list' || !token.ordered) return []
    const inicio = typeof token.start === 'number' ? token.start : 1
    return h.createNode('orderedList', inicio === 1 ? undefined : { start: inicio }, h.parseChildren(token.items ?? []))
  },
})
