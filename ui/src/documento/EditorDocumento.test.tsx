// @vitest-environment jsdom
import type { Editor } from '@tiptap/core'
import { act, cleanup, render, screen } from '@testing-library/react'
import { afterEach, describe, expect, it } from 'vitest'
import { adiado, instalarNucleoFalso } from '../teste/nucleoFalso'
import { esperarRespostas } from '../teste/tela'
import { trancarCofre } from '../trancar'
import EditorDocumento from './EditorDocumento'
import { descarregar } from './descarregar'

const CAMINHO = 'Pacientes/Ana/2024-05-01 Relatório.md'
const editor = () => (document.querySelector('.tiptap') as HTMLElement & { editor: Editor }).editor

function abrir(texto = '# Relatório\n\nTexto.\n', mais: Record<string, (a: Record<string, unknown>) => unknown> = {}) {
  const nucleo = instalarNucleoFalso({ ler_documento: () => texto, salvar_documento: () => null, trancar_agora: () => null, ...mais })
  const vista = render(<EditorDocumento caminho={CAMINHO} aoSalvar={() => {}} />)
  return { nucleo, vista }
}
const salvos = (nucleo: ReturnType<typeof instalarNucleoFalso>) =>
  nucleo.enviados.filter((e) => e.comando === 'salvar_documento').map((e) => e.argumentos.conteudo)

afterEach(cleanup)

describe('the editor', () => {
  it('shows the text read, "Salvo às", and sends no save until something changes, closing included', async () => {
    const { nucleo, vista } = abrir()
    await esperarRespostas()
    expect(editor().getText()).toContain('Texto.')
    expect(screen.getByText(/^Salvo às \d\d:\d\d$/)).toBeTruthy()
    vista.unmount()
    expect(salvos(nucleo)).toEqual([])
  })

  it('descarregar saves the pending change at once and disarms the closing save', async () => {
    const { nucleo, vista } = abrir()
    await esperarRespostas()
    act(() => void editor().commands.insertContentAt(editor().state.doc.content.size - 1, ' Mais.'))
    expect(screen.getByText('Alterações não salvas')).toBeTruthy()
    await act(() => descarregar(CAMINHO))
    expect(salvos(nucleo)).toEqual(['# Relatório\n\nTexto. Mais.\n'])
    vista.unmount()
    await esperarRespostas()
    expect(salvos(nucleo)).toHaveLength(1)
  })

  it('the main window lock waits for the pending save before trancar_agora', async () => {
    const salvar = adiado()
    const { nucleo } = abrir(undefined, { salvar_documento: () => salvar.promessa })
    await esperarRespostas()
    act(() => void editor().commands.insertContentAt(1, 'X'))
    const trancando = trancarCofre()
    await esperarRespostas()
    expect(nucleo.nomes().slice(-1)).toEqual(['salvar_documento'])
    salvar.resolver(null)
    await act(() => trancando)
    expect(nucleo.nomes().slice(-2)).toEqual(['salvar_documento', 'trancar_agora'])
  })

  it('a change after the load and nothing else: closing sends the text of that moment once', async () => {
    const { nucleo, vista } = abrir()
    await esperarRespostas()
    act(() => void editor().commands.insertContentAt(1, 'Novo '))
    vista.unmount()
    await esperarRespostas()
    expect(salvos(nucleo)).toEqual(['# Novo Relatório\n\nTexto.\n'])
  })

  it('a text that arrives after the editor closed is dropped, and no save follows', async () => {
    const leitura = adiado()
    const { nucleo, vista } = abrir(undefined, { ler_documento: () => leitura.promessa })
    vista.unmount()
    leitura.resolver('# Tarde\n')
    await esperarRespostas()
    expect(nucleo.nomes()).toEqual(['ler_documento'])
  })

  it('a failed load shows only the failure, and Ctrl+S sends nothing', async () => {
    const { nucleo } = abrir(undefined, {
      ler_documento: () => {
        throw 'Só documentos .md abrem no editor.'
      },
    })
    await esperarRespostas()
    expect(document.body.textContent).toBe('Só documentos .md abrem no editor.')
    act(() => void window.dispatchEvent(new KeyboardEvent('keydown', { key: 'S', ctrlKey: true, shiftKey: true })))
    await esperarRespostas()
    expect(nucleo.nomes()).toEqual(['ler_documento'])
  })

  it('a template: the banner, no "Imagem" and no "Salvar como modelo"', async () => {
    instalarNucleoFalso({ ler_documento: () => '# Modelo\n' })
    render(<EditorDocumento caminho="Modelos/Meus modelos/Recibo.md" aoSalvar={() => {}} />)
    await esperarRespostas()
    expect(document.body.textContent).toContain('Você está editando um modelo seu. Campos entre chaves duplas, como {{paciente.nome}} ou {{hoje}}, são preenchidos sozinhos ao criar um documento.')
    expect(screen.queryByText('Imagem')).toBeNull()
    expect(screen.queryByText('Salvar como modelo')).toBeNull()
    expect(screen.queryByText('Nova janela')).toBeNull()
  })
})
