// A real editor for the tests of the document's pieces, with the document editor's extension list
// (TipTap's inline image standing in for the vault's image node), mounted on a detached element.
import { Editor } from '@tiptap/core'
import Highlight from '@tiptap/extension-highlight'
import Image from '@tiptap/extension-image'
import { Markdown } from '@tiptap/markdown'
import StarterKit from '@tiptap/starter-kit'
import { folha } from '../documento/folha'

export function criarEditor(markdown = ''): Editor {
  return new Editor({
    element: document.createElement('div'),
    extensions: [
      StarterKit.configure({ link: false, underline: false }),
      Highlight,
      Markdown,
      folha,
      Image.configure({ inline: true }),
    ],
    content: markdown,
    contentType: 'markdown',
  })
}
