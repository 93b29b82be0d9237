// @vitest-environment jsdom
import type { Editor } from '@tiptap/core'
import { afterEach, describe, expect, it } from 'vitest'
import { criarEditor } from '../teste/editor'
import { markdownDoEditor } from './markdown'
import { ondeEscrever } from './ondeEscrever'

let editor: Editor | undefined
afterEach(() => editor?.destroy())

// The document read as a file, the selection put where the user writes next, then "Teste" typed
// as the view types a key (over a selection, with the marks of what it replaces): the file written.
function digitadoAoAbrir(arquivo: string): string {
  editor = criarEditor(arquivo)
  const { view } = editor
  view.dispatch(view.state.tr.setSelection(ondeEscrever(view.state.doc)))
  const { from, to } = view.state.selection
  view.dispatch(view.state.tr.insertText('Teste', from, to))
  return markdownDoEditor(editor)
}

describe('where the user writes next in a document opened to write in', () => {
  const casos: [string, string, string][] = [
    ['a blank document: the line after its heading', '# Anotações\n\n', '# Anotações\n\nTeste\n'],
    [
      "a template's document with a field still to fill: the field, whose place the text takes, highlighted",
      '# Declaração\n\nDeclaro que ==Bia Lima== compareceu em ==\\[preencher: data da consulta\\]== e ==\\[preencher: hora\\]==.\n',
      '# Declaração\n\nDeclaro que ==Bia Lima== compareceu em ==Teste== e ==\\[preencher: hora\\]==.\n',
    ],
    [
      "a template's document whose fields all came filled: the start of its text",
      '# Declaração\n\nDeclaro que ==Bia Lima== compareceu.\n',
      '# TesteDeclaração\n\nDeclaro que ==Bia Lima== compareceu.\n',
    ],
    [
      'a marker typed as plain text is no field: the start of the text',
      'Escreva \\[preencher: algo\\] aqui.\n',
      'TesteEscreva \\[preencher: algo\\] aqui.\n',
    ],
    ['a document with text: the start of its text', '# Carta de hoje\n\nTexto da carta.\n', '# TesteCarta de hoje\n\nTexto da carta.\n'],
    ['an empty document', '', 'Teste\n'],
  ]
  it.each(casos)('%s', (_caso, arquivo, escrito) => {
    expect(digitadoAoAbrir(arquivo)).toBe(escrito)
  })
})
