// @vitest-environment jsdom
import type { Editor } from '@tiptap/core'
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react'
import { afterEach, describe, expect, it } from 'vitest'
import { criarEditor } from '../teste/editor'
import BarraFormatacao from './BarraFormatacao'
import { markdownDoEditor } from './markdown'

let editor: Editor | undefined
afterEach(() => {
  cleanup()
  editor?.destroy()
  editor = undefined
})

const ATIVO = 'btn h-8 px-2.5 bg-marca-50 text-marca-800'
const INATIVO = 'btn h-8 px-2.5 btn-fantasma'

// The editor on the page, holding one paragraph (Markdown) with the text `selecionado` selected in it.
function montar(paragrafo: string, selecionado: string) {
  editor = criarEditor(paragrafo)
  document.body.append(editor.view.dom.parentElement!)
  const inicio = editor.state.doc.textContent.indexOf(selecionado) + 1
  editor.commands.setTextSelection({ from: inicio, to: inicio + selecionado.length })
  render(<BarraFormatacao editor={editor} />)
  return editor
}

// Each button, by its hint, on a selection of one paragraph: the Markdown it leaves, as the document
// is stored, and whether it then shows active. "↶" undoes the last typing, which the row makes
// before the press.
const BOTOES: { dica: string; selecionado: string; digitado?: string; markdown: string; ativo: boolean }[] = [
  { dica: 'Negrito (Ctrl+B)', selecionado: 'dois', markdown: 'um **dois** três\n', ativo: true },
  { dica: 'Itálico (Ctrl+I)', selecionado: 'dois', markdown: 'um *dois* três\n', ativo: true },
  { dica: 'Título', selecionado: 'dois', markdown: '## um dois três\n', ativo: true },
  { dica: 'Lista', selecionado: 'dois', markdown: '- um dois três\n', ativo: true },
  { dica: 'Lista numerada', selecionado: 'dois', markdown: '1. um dois três\n', ativo: true },
  { dica: 'Desfazer (Ctrl+Z)', selecionado: 'três', digitado: 'quatro', markdown: 'um dois três\n', ativo: false },
]

describe('the formatting buttons', () => {
  it.each(BOTOES)('"$dica" on a selection writes $markdown', ({ dica, selecionado, digitado, markdown, ativo }) => {
    const e = montar('um dois três', selecionado)
    if (digitado) {
      act(() => void e.commands.insertContent(digitado))
      expect(markdownDoEditor(e)).toBe('um dois ' + digitado + '\n')
    }
    const botao = screen.getByTitle(dica)
    expect(botao.className).toBe(INATIVO)
    fireEvent.click(botao)
    expect(markdownDoEditor(e)).toBe(markdown)
    expect(botao.className).toBe(ativo ? ATIVO : INATIVO)
  })

  it('show active only while the selection is in what they make', () => {
    const e = montar('um **dois** três', 'dois')
    const negrito = screen.getByTitle('Negrito (Ctrl+B)')
    expect(negrito.className).toBe(ATIVO)
    expect(screen.getByTitle('Itálico (Ctrl+I)').className).toBe(INATIVO)
    act(() => void e.commands.setTextSelection(2))
    expect(negrito.className).toBe(INATIVO)
  })
})
