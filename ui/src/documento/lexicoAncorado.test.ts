// @vitest-environment jsdom
// The editor's reader with its block rules anchored reads every text exactly as the library's
// own reader does: the same document, block by block, for texts full of the blocks whose rules
// were the slow ones and of the places where a block rule could match further on.

import { Editor } from '@tiptap/core'
import { Markdown } from '@tiptap/markdown'
import { Marked, type marked } from 'marked'
import { afterAll, describe, expect, it } from 'vitest'
import { markedAncorado } from './lexicoAncorado'
import { extensoesDoEditor } from './markdown'

// The editor's extensions with a reader of each kind, and nothing else of the editor's own reading.
function editorCom(leitor: typeof marked): Editor {
  return new Editor({
    extensions: extensoesDoEditor(() => 'Pacientes/Ana').map((extensao) =>
      extensao.name === 'markdown' ? Markdown.configure({ marked: leitor }) : extensao,
    ),
  })
}

const editor = editorCom(markedAncorado())
const doLivro = editorCom(new Marked() as unknown as typeof marked)
afterAll(() => {
  editor.destroy()
  doLivro.destroy()
})

const TEXTOS: [string, string][] = [
  ['thematic breaks of each kind, and one that is a setext underline', 'a\n\n---\n\n* * *\n\n___\n\nb\n---\n\nc\n===\n'],
  ['setext headings over several lines, and lines like underlines that are not', 'um\ndois\n  ===\n\nnão\n\n---\n\n    ---\ntrês\n-- \nquatro\n=\n\n\n'],
  ['a rule-like line inside a paragraph and inside a list', 'texto\n- - -\n\n- item\n  ***\n- outro\n'],
  ['a table, and a table after a paragraph', '| a | b |\n|---|---|\n| 1 | 2 |\n\nTexto\n| x |\n|---|\n| y |\n'],
  ['HTML blocks and a comment across lines', '<div>\n*não*\n</div>\n\n<!-- nota\n\n# dentro -->\n\ndepois\n'],
  ['fences holding block syntax', '```\n# não\n---\n> não\n```\n\n~~~md\n- não\n~~~\n'],
  ['reference definitions and their links', '[um]: http://a.b "T"\n\nVer [um] e ![img][um].\n\n[dois]:\n  <x y>\n'],
  ['quotes with lazy lines and nested blocks', '> # T\n> - a\nlazy\n>\n> ```\n> c\n> ```\n'],
  ['indented code and a heading right after it', '    code\n    more\n# T\n## U ##\n'],
  ['ordered lists starting anywhere, loose and tight', '3. a\n\n4. b\n\n10) c\n11) d\n\n1. x\n   - y\n'],
  ['highlights, marks and hard breaks around blocks', '==um== **dois**  \ntrês\\\nquatro\n\n==[preencher: Nome]==\n'],
]

// A long text that repeats every case, as a real document repeats its blocks: each case again
// further on, after all the others, and the first after the last. More repetitions add nothing
// the reader has not met, only time (each reading costs in proportion to the text).
const LONGO = Array.from({ length: 3 }, (_, i) => TEXTOS.map(([, texto]) => `## Parte ${i}\n\n${texto}`).join('\n')).join('\n')

describe('the anchored reader', () => {
  it.each([...TEXTOS, ['a long text of all of them', LONGO]])('reads %s as the library does', (_, texto) => {
    expect(editor.markdown!.parse(texto)).toEqual(doLivro.markdown!.parse(texto))
  })
})
