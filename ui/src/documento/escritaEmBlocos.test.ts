// @vitest-environment jsdom
// The Markdown written block by block, with blocks' texts kept between saves, is byte for byte
// the library's own writing of the whole document: on a long mixed document, and after every kind
// of change, when the kept texts of the blocks that did not change are used again.

import { Editor } from '@tiptap/core'
import { afterAll, describe, expect, it, vi } from 'vitest'
import { escreverEmBlocos } from './escritaEmBlocos'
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

// The top-level position of the n-th block.
function posicaoDoBloco(n: number): number {
  let posicao = 0
  editor.state.doc.forEach((_bloco, inicio, i) => {
    if (i === n) posicao = inicio
  })
  return posicao
}

describe('the Markdown written block by block', () => {
  it('a long mixed document comes out as the library writes it, the first time and again', () => {
    porMarkdown(editor, documentoMisto(20))
    expect(editor.state.doc.childCount).toBeGreaterThan(200)
    const esperado = daBiblioteca()
    expect(escreverEmBlocos(editor)).toBe(esperado)
    expect(escreverEmBlocos(editor)).toBe(esperado)
    expect(editor.getMarkdown()).toBe(esperado)
  })

  it('after every kind of change, the kept texts give what the library writes', () => {
    porMarkdown(editor, documentoMisto(6))
    escreverEmBlocos(editor)
    const meio = Math.floor(editor.state.doc.childCount / 2)
    const { schema } = editor
    const mudancas: [string, () => void][] = [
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
      ['another text loaded', () => porMarkdown(editor, documentoMisto(3))],
      ['the same empty paragraph twice in a row', () => {
        const vazio = schema.nodes.paragraph.create()
        const documento = schema.nodes.doc.create(null, [vazio, vazio, schema.nodes.paragraph.create(null, schema.text('x')), vazio])
        editor.view.dispatch(editor.state.tr.replaceWith(0, editor.state.doc.content.size, documento.content))
      }],
      ['everything deleted', () => editor.commands.clearContent()],
    ]
    for (const [nome, mudar] of mudancas) {
      mudar()
      expect(escreverEmBlocos(editor), nome).toBe(daBiblioteca())
    }
  })

  it('a loaded text is written ahead, after a pause: the first save then writes no block again', () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] })
    try {
      const outro = new Editor({ extensions: extensoesDoEditor(() => 'Pacientes/Ana') })
      porMarkdown(outro, documentoMisto(10))
      const escrever = vi.spyOn(outro.markdown!, 'renderNodeToMarkdown')
      vi.advanceTimersByTime(999)
      expect(escrever).not.toHaveBeenCalled()
      vi.runAllTimers()
      const escritos = escrever.mock.calls.length
      expect(escritos).toBeGreaterThanOrEqual(outro.state.doc.childCount)
      const salvo = outro.getMarkdown()
      expect(escrever.mock.calls.length).toBe(escritos)
      expect(salvo).toBe(outro.markdown!.serialize(outro.getJSON()))
      outro.destroy()
    } finally {
      vi.useRealTimers()
    }
  })
})
