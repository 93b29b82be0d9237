// @vitest-environment jsdom
// The Markdown written block by block. Blocks the user made or changed, with their texts kept
// between saves, come out byte for byte as the library's own writing of the whole document: on a
// long mixed document, and after every kind of change, when the kept texts of the blocks that did
// not change are used again. Blocks read from a text and left alone come out as that text, and
// after every kind of change the saved text reads back as the library's writing of the whole.

import { Editor, type JSONContent } from '@tiptap/core'
import { Fragment } from '@tiptap/pm/model'
import { Lexer } from 'marked'
import { afterAll, describe, expect, it } from 'vitest'
import { escreverEmBlocos } from './escritaEmBlocos'
import { lerComFontes } from './fonteDosBlocos'
import { extensoesDoEditor, porMarkdown } from './markdown'

const editor = new Editor({ extensions: extensoesDoEditor(() => 'Pacientes/Ana') })
afterAll(() => editor.destroy())

// The library writing the whole document at once: the oracle.
const daBiblioteca = () => editor.markdown!.serialize(editor.getJSON())

// Every shape the editor holds, several times over, with runs of empty paragraphs (written with
// "&nbsp;" after the first) in different places.
function documentoMisto(secoes: number): string {
  const partes = ['Clínica Exemplo  \nRua A, 10\n', '# Declaração\n']
  for (let i = 1; i <= secoes; i++) {
    partes.push(`## Seção ${i}\n`)
    partes.push(`Texto com ==destaque ${i}==, **negrito**, *itálico*, ~~riscado~~, \`código\` e a\\_b \\* &amp; &lt;x&gt;.\n`)
    partes.push('- um\n  - um.um\n    - um.um.um\n- dois\n')
    partes.push(`${i}. primeiro\n${i + 1}. segundo\n   1. sub\n`)
    partes.push('> citação\n> segunda linha\n>\n> outro parágrafo\n')
    if (i % 2 === 0) partes.push('```js\nconst a = "b"\n  *y* _z_\n```\n')
    if (i % 3 === 0) partes.push('---\n')
    partes.push(`Foto ${i}: ![raio x](anexos/foto%20%28${i}%29.png "Raio X") e ![](anexos/b.png)\n`)
    if (i % 4 === 0) partes.push('\n\n\n\n')
    partes.push('==\\[preencher: CPF\\]== e {{valor\\_recibo}}\n')
    partes.push('\\# não é título  \n1\\. não é lista\n')
    if (i % 5 === 0) partes.push('| a | b |\n|---|---|\n| 1 | 2 |\n')
    partes.push(`São Paulo, ${i} de maio de 2024.\n\n\\_\\_\\_\\_\\_\\_\\_\\_\\_\\_ Dra. Ana\n`)
  }
  return partes.join('\n')
}

// Loads a text as if the user had typed every block of it: none is kept as its source.
function carregarComoDoUsuario(texto: string): void {
  porMarkdown(editor, texto)
  const copia = Fragment.fromJSON(editor.schema, editor.getJSON().content)
  editor.view.dispatch(editor.state.tr.replaceWith(0, editor.state.doc.content.size, copia).setMeta('addToHistory', false))
}

// The top-level position of the n-th block.
function posicaoDoBloco(n: number): number {
  let posicao = 0
  editor.state.doc.forEach((_bloco, inicio, i) => {
    if (i === n) posicao = inicio
  })
  return posicao
}

// Every kind of change, made on the document of the moment; `carregar` loads another text.
function mudancas(carregar: (texto: string) => void): [string, () => void][] {
  const meio = Math.floor(editor.state.doc.childCount / 2)
  const { schema } = editor
  return [
      ['typing inside a paragraph', () => editor.chain().setTextSelection(posicaoDoBloco(meio) + 3).insertContent('abc').run()],
      ['a paragraph split in two', () => editor.chain().setTextSelection(posicaoDoBloco(meio) + 5).splitBlock().run()],
      ['an empty paragraph after an empty one', () => {
        const p = posicaoDoBloco(meio)
        editor.view.dispatch(editor.state.tr.insert(p, [schema.nodes.paragraph.create(), schema.nodes.paragraph.create()]))
      }],
      ['the block between two empty paragraphs deleted', () => {
        const p = posicaoDoBloco(meio + 2)
        editor.view.dispatch(editor.state.tr.delete(p, p + editor.state.doc.child(meio + 2).nodeSize))
      }],
      ['a heading made a paragraph', () => editor.chain().setTextSelection(posicaoDoBloco(3) + 2).setParagraph().run()],
      ['text deleted across blocks', () => editor.chain().deleteRange({ from: posicaoDoBloco(10) + 2, to: posicaoDoBloco(14) + 2 }).run()],
      ['bold and a highlight put on a run', () => editor.chain().setTextSelection({ from: posicaoDoBloco(6) + 2, to: posicaoDoBloco(6) + 9 }).toggleBold().toggleHighlight().run()],
      ['a list item split', () => editor.chain().setTextSelection(posicaoDoBloco(4) + 5).splitListItem('listItem').run()],
      ['the first block removed', () => editor.view.dispatch(editor.state.tr.delete(0, editor.state.doc.child(0).nodeSize))],
      ['an image inserted', () => editor.chain().setTextSelection(posicaoDoBloco(8) + 2).setImage({ src: 'anexos/c (1).png', alt: 'a]b' }).run()],
      ['undo', () => editor.commands.undo()],
      ['undo again', () => editor.commands.undo()],
      ['redo', () => editor.commands.redo()],
      ['another text loaded', () => carregar(documentoMisto(3))],
      ['the same empty paragraph twice in a row', () => {
        const vazio = schema.nodes.paragraph.create()
        const documento = schema.nodes.doc.create(null, [vazio, vazio, schema.nodes.paragraph.create(null, schema.text('x')), vazio])
        editor.view.dispatch(editor.state.tr.replaceWith(0, editor.state.doc.content.size, documento.content))
      }],
      ['everything deleted', () => editor.commands.clearContent()],
  ]
}

// A document's blocks less the empty paragraphs at its end, which a save does not keep.
function semVaziosNoFim(blocos: Fragment): string[] {
  const lista: string[] = []
  blocos.forEach((bloco) => lista.push(JSON.stringify(bloco.toJSON())))
  while (lista.length > 0 && lista[lista.length - 1] === '{"type":"paragraph"}') lista.pop()
  return lista
}

// A text as other editors write it, with every shape this editor keeps only as its source.
const DE_OUTRO_EDITOR = [
  'Título\n======\n',
  '* um\n* dois\n    * dois.um\n',
  'Texto com __negrito__ e _itálico_, [um link](https://a.b "T") e <https://c.d>.  \nLinha seguinte\\\nÚltima',
  '<!-- nota privada -->',
  'a | b\n--- | ---\n**x** | y',
  '- [x] feito\n- [ ] a fazer',
  'CPF: ___.___.___-__',
  '<div align="right">\nSão Paulo\n</div>',
  '1) primeiro\n2) segundo',
  '> citação\npreguiçosa\n> > dentro',
  '[ref]: https://e.f',
].join('\n\n\n')


describe('the Markdown written block by block', () => {
  it('a long mixed document comes out as the library writes it, the first time and again', () => {
    carregarComoDoUsuario(documentoMisto(20))
    expect(editor.state.doc.childCount).toBeGreaterThan(200)
    const esperado = daBiblioteca()
    expect(escreverEmBlocos(editor)).toBe(esperado)
    expect(escreverEmBlocos(editor)).toBe(esperado)
    expect(editor.getMarkdown()).toBe(esperado)
  })

  it('after every kind of change, the kept texts give what the library writes', () => {
    carregarComoDoUsuario(documentoMisto(6))
    escreverEmBlocos(editor)
    for (const [nome, mudar] of mudancas(carregarComoDoUsuario)) {
      mudar()
      expect(escreverEmBlocos(editor), nome).toBe(daBiblioteca())
    }
  })

  it('a text read and left alone comes out as it was read, blank lines between blocks included', () => {
    const texto = [DE_OUTRO_EDITOR, documentoMisto(4)].join('\n\n\n\n')
    porMarkdown(editor, texto)
    expect(escreverEmBlocos(editor)).toBe(texto.replace(/\n+$/, ''))
  })

  it('after every kind of change, the saved text reads back as the library\'s writing of the whole does', () => {
    const texto = [DE_OUTRO_EDITOR, documentoMisto(6)].join('\n\n')
    porMarkdown(editor, texto)
    const carregar = (outro: string) => porMarkdown(editor, [DE_OUTRO_EDITOR, outro].join('\n\n'))
    for (const [nome, mudar] of mudancas(carregar)) {
      mudar()
      const salvo = escreverEmBlocos(editor)
      const relido = (texto: string) => semVaziosNoFim(Fragment.fromJSON(editor.schema, lerComFontes(editor, texto).json.content))
      expect(relido(salvo), nome).toEqual(relido(daBiblioteca()))
    }
  })
})

// Blocks the user made, side by side as no text read had them: the saved text, read by a standard
// reader, has the same blocks, each with its items or its code.
const lista = (tipo: string, ...itens: string[]): JSONContent => ({
  type: tipo,
  content: itens.map((item) => ({ type: 'listItem', content: [{ type: 'paragraph', content: [{ type: 'text', text: item }] }] })),
})
const codigo = (texto: string): JSONContent => ({ type: 'codeBlock', content: [{ type: 'text', text: texto }] })
const VAZIO: JSONContent = { type: 'paragraph' }

const LADO_A_LADO: [string, JSONContent[], string[]][] = [
  ['two bulleted lists', [lista('bulletList', 'a', 'b'), lista('bulletList', 'c')], ['list:a|b', 'list:c']],
  ['two numbered lists', [lista('orderedList', 'a'), lista('orderedList', 'b', 'c')], ['list:a', 'list:b|c']],
  ['three bulleted lists', [lista('bulletList', 'a'), lista('bulletList', 'b'), lista('bulletList', 'c')], ['list:a', 'list:b', 'list:c']],
  ['two bulleted lists with a blank line between', [lista('bulletList', 'a'), VAZIO, lista('bulletList', 'b')], ['list:a', 'list:b']],
  ['a code block holding fences', [codigo('```\n````\n   `````'), lista('bulletList', 'a')], ['code:```\n````\n   `````', 'list:a']],
]

describe('blocks the user put side by side', () => {
  it.each(LADO_A_LADO)('%s read back as themselves', (_nome, conteudo, esperados) => {
    const documento = editor.schema.nodeFromJSON({ type: 'doc', content: conteudo })
    editor.view.dispatch(editor.state.tr.replaceWith(0, editor.state.doc.content.size, documento.content))
    const lidos = new Lexer({ gfm: true })
      .lex(escreverEmBlocos(editor))
      .flatMap((ficha) => {
        if (ficha.type === 'list') return [`list:${ficha.items.map((item: { text: string }) => item.text).join('|')}`]
        if (ficha.type === 'code') return [`code:${ficha.text}`]
        return ficha.type === 'space' ? [] : [ficha.type]
      })
    expect(lidos).toEqual(esperados)
  })
})
