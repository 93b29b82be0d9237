// @vitest-environment jsdom
import type { Editor } from '@tiptap/core'
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { criarEditor } from '../teste/editor'
import { adiado, instalarNucleoFalso } from '../teste/nucleoFalso'
import { esperarRespostas } from '../teste/tela'
import BarraPreencher from './BarraPreencher'
import { markdownDoEditor } from './markdown'
import { acharSubstituicoes, aplicarSubstituicoes, contarCampos } from './preencher'

const CAMINHO = 'Pacientes/Ana/2026-05-02 Declaração.md'
const NOME = '[preencher: nome do paciente]'
const CPF = '[preencher: CPF do paciente]'

let editor: Editor | undefined
afterEach(() => {
  cleanup()
  editor?.destroy()
  vi.unstubAllGlobals()
  vi.restoreAllMocks()
})

function montar(markdown: string, { aviso, resposta = false }: { aviso?: string; resposta?: boolean } = {}) {
  editor = criarEditor(markdown)
  const aoConfirmar = vi.fn(async () => {})
  const perguntar = vi.fn(async (_texto: string) => resposta)
  const tela = render(
    <BarraPreencher editor={editor} caminho={CAMINHO} aviso={aviso} aoConfirmar={aoConfirmar} perguntar={perguntar} />,
  )
  return { editor, aoConfirmar, perguntar, tela }
}

const barra = () => document.querySelector('.bg-amber-50')
const botao = (texto: string) => screen.queryByRole('button', { name: texto })

describe('the counts', () => {
  it.each([
    ['no highlight, no marker', 'Texto simples.', { destaques: 0, faltam: 0 }],
    ['a filled value and a marker', 'Eu, ==Ana Souza==, CPF ==\\[preencher: CPF do paciente\\]==.', { destaques: 2, faltam: 1 }],
    ['markers in several blocks and a typed one', '==\\[preencher: a\\]==\n\n- ==\\[preencher: b\\]==\n\n\\[preencher: c\\]', { destaques: 2, faltam: 3 }],
    ['a highlight split by bold is two pieces', '==um **dois**==', { destaques: 2, faltam: 0 }],
  ])('%s', (_nome, markdown, esperado) => {
    editor = criarEditor(markdown)
    expect(contarCampos(editor.state.doc)).toEqual(esperado)
  })

  it('follow a change of one block among blocks counted before', () => {
    editor = criarEditor('==\\[preencher: a\\]==\n\nmeio\n\n- ==b==')
    expect(contarCampos(editor.state.doc)).toEqual({ destaques: 2, faltam: 1 })
    const inicioDoMeio = editor.state.doc.child(0).nodeSize + 1
    editor.view.dispatch(editor.state.tr.insertText('[preencher: c] ', inicioDoMeio))
    expect(contarCampos(editor.state.doc)).toEqual({ destaques: 2, faltam: 2 })
    editor.view.dispatch(editor.state.tr.delete(1, editor.state.doc.child(0).nodeSize - 1))
    expect(contarCampos(editor.state.doc)).toEqual({ destaques: 1, faltam: 1 })
  })
})

describe('BarraPreencher', () => {
  it('is hidden without highlights and without a note, markers typed as plain text included', () => {
    montar('Texto com \\[preencher: nome\\] digitado.')
    expect(barra()).toBeNull()
  })

  it('every field filled: "Confira os campos destacados." and the button to remove highlights, no fetch', () => {
    montar('Eu, ==Ana Souza==, declaro.')
    expect(barra()!.textContent).toBe('Confira os campos destacados.Conferi, tirar destaque')
    expect(botao('Buscar dados do painel de novo')).toBeNull()
  })

  it('two markers left: the count and the fetch button; the note comes first', () => {
    montar(`==${NOME.replace(/[[\]]/g, '\\$&')}== e ==${CPF.replace(/[[\]]/g, '\\$&')}==`, { aviso: 'Sem login no painel.' })
    expect(barra()!.textContent).toBe(
      'Sem login no painel.Buscar dados do painel de novoConfira os campos destacados; 2 ainda para preencher.Conferi, tirar destaque',
    )
  })

  it('follows the editor: typing a marker counts it, removing the last highlight hides the bar', () => {
    const { editor } = montar('==Ana==')
    act(() => {
      editor.commands.insertContentAt(editor.state.doc.content.size - 1, ' [preencher: x]')
    })
    expect(barra()!.textContent).toContain('; 1 ainda para preencher.')
    act(() => {
      editor.chain().selectAll().unsetMark('highlight').run()
    })
    expect(barra()).toBeNull()
  })

  it('fills a marker that stands twice from one request, keeps the values yellow, saves at once', async () => {
    const nucleo = instalarNucleoFalso({
      dados_para_completar: () => ({ pares: [[NOME, 'Ana Souza'], ['[preencher: escola]', 'Escola X']], aviso: null }),
    })
    const { editor, aoConfirmar } = montar('==\\[preencher: nome do paciente\\]== e ==\\[preencher: nome do paciente\\]==, CPF ==\\[preencher: CPF do paciente\\]==')
    fireEvent.click(botao('Buscar dados do painel de novo')!)
    expect(botao('Buscando…')!).toHaveProperty('disabled', true)
    await esperarRespostas()
    expect(nucleo.enviados).toEqual([{ comando: 'dados_para_completar', argumentos: { caminho: CAMINHO } }])
    expect(markdownDoEditor(editor)).toBe('==Ana Souza== e ==Ana Souza==, CPF ==\\[preencher: CPF do paciente\\]==\n')
    expect(aoConfirmar).toHaveBeenCalledTimes(1)
    expect(barra()!.textContent).toContain('2 campo(s) completado(s) com os dados do painel. Confira.')
    // One change: a single undo brings every marker back.
    act(() => {
      editor.commands.undo()
    })
    expect(contarCampos(editor.state.doc).faltam).toBe(3)
  })

  it('a marker half bold is not replaced; one inside bold keeps the bold', async () => {
    instalarNucleoFalso({ dados_para_completar: () => ({ pares: [[NOME, 'Ana']], aviso: null }) })
    const { editor } = montar('==\\[preencher: **nome do paciente\\]**== e **==\\[preencher: nome do paciente\\]==**')
    fireEvent.click(botao('Buscar dados do painel de novo')!)
    await esperarRespostas()
    expect(markdownDoEditor(editor)).toBe('==\\[preencher: **nome do paciente\\]**== e **==Ana==**\n')
    expect(barra()!.textContent).toContain('1 campo(s) completado(s)')
  })

  it('replaces each occurrence once when two pairs carry the same marker or one marker holds another', () => {
    editor = criarEditor('\\[preencher: a\\] \\[preencher: x \\[preencher: a\\]\\]')
    const pares: [string, string][] = [
      ['[preencher: a]', 'primeiro'],
      ['[preencher: a]', 'segundo'],
      ['[preencher: x [preencher: a]]', 'inteiro'],
    ]
    const achadas = acharSubstituicoes(editor.state.doc, pares)
    const ordenadas = [...achadas].sort((a, b) => a.de - b.de)
    for (let i = 1; i < ordenadas.length; i++) expect(ordenadas[i].de).toBeGreaterThanOrEqual(ordenadas[i - 1].ate)
    expect(achadas.map((s) => s.texto)).toEqual(['primeiro', 'primeiro'])
    aplicarSubstituicoes(editor, achadas)
    expect(markdownDoEditor(editor)).toBe('primeiro \\[preencher: x primeiro\\]\n')
  })

  it('looks for the markers in the text as it is when the reply arrives', async () => {
    const resposta = adiado<unknown>()
    instalarNucleoFalso({ dados_para_completar: () => resposta.promessa })
    const { editor } = montar('==\\[preencher: nome do paciente\\]==')
    fireEvent.click(botao('Buscar dados do painel de novo')!)
    act(() => {
      editor.commands.insertContentAt(0, { type: 'paragraph', content: [{ type: 'text', text: 'Eu, abaixo:' }] })
    })
    resposta.resolver({ pares: [[NOME, 'Ana']], aviso: null })
    await esperarRespostas()
    expect(markdownDoEditor(editor)).toBe('Eu, abaixo:\n\n==Ana==\n')
  })

  it.each([
    ['the reply\'s notice when no marker has a value', { pares: [['[preencher: escola]', 'X']], aviso: 'Sem login no painel: entre com a conta do painel para os dados entrarem sozinhos.' }, 'Sem login no painel: entre com a conta do painel para os dados entrarem sozinhos.'],
    ['the default text without a notice', { pares: [], aviso: null }, 'O painel não tem dados novos para estes campos. Complete a ficha do paciente no painel.'],
  ])('%s', async (_nome, reply, mensagem) => {
    instalarNucleoFalso({ dados_para_completar: () => reply })
    const { editor, aoConfirmar } = montar('==\\[preencher: nome do paciente\\]==', { aviso: 'Nota da criação.' })
    const antes = markdownDoEditor(editor)
    fireEvent.click(botao('Buscar dados do painel de novo')!)
    await esperarRespostas()
    expect(barra()!.firstElementChild!.textContent).toBe(mensagem)
    expect(markdownDoEditor(editor)).toBe(antes)
    expect(aoConfirmar).not.toHaveBeenCalled()
    expect(botao('Buscar dados do painel de novo')).toHaveProperty('disabled', false)
  })

  it('a failed fetch shows the sentence, leaves the text, and can be tried again', async () => {
    instalarNucleoFalso({
      dados_para_completar: () => {
        throw 'Documento fora da pasta de um paciente.'
      },
    })
    const { editor } = montar('==\\[preencher: nome do paciente\\]==')
    fireEvent.click(botao('Buscar dados do painel de novo')!)
    await esperarRespostas()
    expect(barra()!.firstElementChild!.textContent).toBe('Documento fora da pasta de um paciente.')
    expect(contarCampos(editor.state.doc).faltam).toBe(1)
    expect(botao('Buscar dados do painel de novo')).toHaveProperty('disabled', false)
  })

  it('one fetch at a time, even for a double click', async () => {
    const resposta = adiado<unknown>()
    const nucleo = instalarNucleoFalso({ dados_para_completar: () => resposta.promessa })
    montar('==\\[preencher: nome do paciente\\]==')
    const buscar = botao('Buscar dados do painel de novo')!
    fireEvent.click(buscar)
    fireEvent.click(buscar)
    resposta.resolver({ pares: [], aviso: null })
    await esperarRespostas()
    expect(nucleo.nomes()).toEqual(['dados_para_completar'])
  })

  it.each([
    ['the bar is gone', (_e: Editor, tela: ReturnType<typeof render>) => tela.unmount()],
    ['the editor is gone', (e: Editor) => e.destroy()],
  ])('a reply that arrives after %s is ignored', async (_nome, sumir) => {
    const resposta = adiado<unknown>()
    instalarNucleoFalso({ dados_para_completar: () => resposta.promessa })
    const { editor, aoConfirmar, tela } = montar('==\\[preencher: nome do paciente\\]==')
    fireEvent.click(botao('Buscar dados do painel de novo')!)
    const json = editor.getJSON()
    sumir(editor, tela)
    resposta.resolver({ pares: [[NOME, 'Ana']], aviso: null })
    await esperarRespostas()
    expect(editor.getJSON()).toEqual(json)
    expect(aoConfirmar).not.toHaveBeenCalled()
  })

  // The editor's question writes the text first (EditorDocumento's tests); here: what each
  // answer does.
  it.each([
    { resposta: false, markdown: '==Ana== e ==\\[preencher: CPF do paciente\\]==\n', saves: 0 },
    { resposta: true, markdown: 'Ana e \\[preencher: CPF do paciente\\]\n', saves: 1 },
  ])('"Conferi, tirar destaque" with markers left asks first; answered $resposta', async ({ resposta, markdown, saves }) => {
    const { editor, aoConfirmar, perguntar } = montar('==Ana== e ==\\[preencher: CPF do paciente\\]==', { resposta })
    fireEvent.click(botao('Conferi, tirar destaque')!)
    await esperarRespostas()
    expect(perguntar.mock.calls).toEqual([['Ainda há campos [preencher: ...]. Tirar o destaque mesmo assim?']])
    expect(markdownDoEditor(editor)).toBe(markdown)
    expect(aoConfirmar).toHaveBeenCalledTimes(saves)
    if (resposta) {
      expect(editor.state.selection.from).toBe(1)
      // Markers remain but there is nothing to say: no bar.
      expect(barra()).toBeNull()
    }
  })

  it('without markers it asks nothing; a note keeps the bar', async () => {
    const { editor, aoConfirmar, perguntar: pergunta } = montar('==Ana==', { aviso: 'Sem login no painel.' })
    fireEvent.click(botao('Conferi, tirar destaque')!)
    await esperarRespostas()
    expect(pergunta).not.toHaveBeenCalled()
    expect(markdownDoEditor(editor)).toBe('Ana\n')
    expect(aoConfirmar).toHaveBeenCalledTimes(1)
    expect(barra()!.textContent).toBe('Sem login no painel.')
  })
})
