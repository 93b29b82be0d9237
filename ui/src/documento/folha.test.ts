// @vitest-environment jsdom
import type { Editor, JSONContent } from '@tiptap/core'
import { TextSelection } from '@tiptap/pm/state'
import { afterEach, describe, expect, it } from 'vitest'
import { criarEditor } from '../teste/editor'
import { chaveFolha, decorarFolha } from './folha'
import { markdownDoEditor } from './markdown'

const p = (texto = ''): JSONContent => ({ type: 'paragraph', content: texto ? [{ type: 'text', text: texto }] : [] })
const h = (level: number, texto: string): JSONContent => ({ type: 'heading', attrs: { level }, content: [{ type: 'text', text: texto }] })
const lista = (...itens: JSONContent[]): JSONContent => ({
  type: 'bulletList',
  content: itens.map((item) => ({ type: 'listItem', content: [item] })),
})
const citacao = (...blocos: JSONContent[]): JSONContent => ({ type: 'blockquote', content: blocos })

const OITO = '________'
const SETE = '_______'

let editor: Editor | undefined
afterEach(() => editor?.destroy())

// The class each top-level block shows on the page ('' for none), and how many decorated
// elements the page holds in all.
function classes(...blocos: JSONContent[]) {
  editor = criarEditor()
  editor.commands.setContent({ type: 'doc', content: blocos })
  const raiz = editor.view.dom
  return {
    blocos: [...raiz.children].map((e) => [...e.classList].filter((c) => c.startsWith('folha-')).join(' ')),
    decorados: raiz.querySelectorAll('[class*="folha-"]').length,
  }
}

describe('decorarFolha', () => {
  const casos: [string, JSONContent[], string[]][] = [
    ['a paragraph before a heading 1 is the letterhead', [p('Clínica Ruzud'), h(1, 'Atestado'), p('Texto')], ['folha-timbre', '', '']],
    ['a heading 2 in second place gives no letterhead', [p('Clínica Ruzud'), h(2, 'Atestado'), p('Texto')], ['', '', '']],
    ['a heading 1 first gives no letterhead', [h(1, 'Atestado'), p('Texto')], ['', '']],
    ['one paragraph alone has no letterhead', [p('Clínica Ruzud')], ['']],
    ['eight underscores make a signature line', [p(OITO)], ['folha-assinatura']],
    ['seven are not enough', [p('Cidade, 1º de março'), p(SETE + ' Ana')], ['', '']],
    ['blanks before and a name after the underscores', [p('  ' + OITO + '___ Ana Souza  ')], ['folha-assinatura']],
    ['a 139-character paragraph above it is place and date', [p('x'.repeat(139)), p(OITO)], ['folha-local-data', 'folha-assinatura']],
    ['a 140-character one is not', [p('x'.repeat(140)), p(OITO)], ['', 'folha-assinatura']],
    // 139 UTF-16 code units: 69 emoji of two units each and one letter.
    ['the length is counted in UTF-16 code units', [p('🖋'.repeat(69) + 'x'), p(OITO)], ['folha-local-data', 'folha-assinatura']],
    ['nor an empty paragraph', [p(), p(OITO)], ['', 'folha-assinatura']],
    ['nor a heading', [h(2, 'Assinatura'), p(OITO)], ['', 'folha-assinatura']],
    [
      'two signature lines in a row: both signatures, the first not place and date for the second',
      [p('São Paulo, 2 de maio de 2026'), p(OITO + ' Ana'), p(OITO + ' Beto')],
      ['folha-local-data', 'folha-assinatura', 'folha-assinatura'],
    ],
    [
      'a whole letter',
      [p('Clínica Ruzud'), h(1, 'Declaração'), p('Declaro que...'), p('São Paulo, 2 de maio'), p(OITO), p('Psicóloga')],
      ['folha-timbre', '', '', 'folha-local-data', 'folha-assinatura', ''],
    ],
  ]
  it.each(casos)('%s', (_nome, blocos, esperado) => {
    expect(classes(...blocos).blocos).toEqual(esperado)
  })

  it('never decorates paragraphs inside lists or quotes', () => {
    const { decorados } = classes(
      lista(p('São Paulo'), p(OITO)),
      citacao(p('São Paulo'), p(OITO + ' Ana')),
      lista(p('Clínica')),
      h(1, 'Título'),
    )
    expect(decorados).toBe(0)
  })

  it('a paragraph above a signature line nested in a list is not place and date', () => {
    expect(classes(p('São Paulo'), lista(p(OITO))).decorados).toBe(0)
  })

  it('reads the document only: the same document gives the same set', () => {
    editor = criarEditor()
    editor.commands.setContent({ type: 'doc', content: [p('Clínica'), h(1, 'T'), p('Cidade'), p(OITO)] })
    const doc = editor.state.doc
    const antes = doc.toJSON()
    const [a, b] = [decorarFolha(doc), decorarFolha(doc)]
    expect(a.find().map((d) => [d.from, d.to])).toEqual(b.find().map((d) => [d.from, d.to]))
    expect(doc.toJSON()).toEqual(antes)
  })
})

describe('the folha extension', () => {
  it('decorates as the eighth underscore is typed, and keeps its set when only the selection moves', () => {
    editor = criarEditor()
    editor.commands.setContent({ type: 'doc', content: [p('Cidade'), p(SETE)] })
    const ultimo = () => editor!.view.dom.lastElementChild!
    expect(ultimo().className).not.toContain('folha-assinatura')

    const antes = chaveFolha.getState(editor.state)
    editor.view.dispatch(editor.state.tr.setSelection(TextSelection.create(editor.state.doc, 2)))
    expect(chaveFolha.getState(editor.state)).toBe(antes)

    editor.commands.insertContentAt(editor.state.doc.content.size - 1, '_')
    expect(ultimo().className).toContain('folha-assinatura')
    expect(editor.view.dom.firstElementChild!.className).toContain('folha-local-data')
    expect(chaveFolha.getState(editor.state)).not.toBe(antes)
  })

  it('stores nothing: the Markdown holds no trace of the decorations', () => {
    editor = criarEditor('Clínica\n\n# Título\n\nCidade\n\n\\_\\_\\_\\_\\_\\_\\_\\_ Ana\n')
    expect(editor.view.dom.querySelectorAll('[class*="folha-"]').length).toBe(3)
    expect(markdownDoEditor(editor)).toBe('Clínica\n\n# Título\n\nCidade\n\n\\_\\_\\_\\_\\_\\_\\_\\_ Ana\n')
  })
})
