// @vitest-environment jsdom
import { act, cleanup, render, screen } from '@testing-library/react'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { esperarRespostas } from '../teste/tela'
import { instalarNucleoFalso } from '../teste/nucleoFalso'
import Pdf from './Pdf'

// pdf.js itself is exercised end to end in the real window; here its loading task is a stand-in
// whose outcome the test decides and whose end it records.
const tarefas: { destroy: ReturnType<typeof vi.fn>; rejeitar: (e: unknown) => void }[] = []
vi.mock('pdfjs-dist', () => ({
  GlobalWorkerOptions: {},
  getDocument: () => {
    let rejeitar!: (e: unknown) => void
    const promise = new Promise((_, r) => (rejeitar = r))
    const tarefa = { promise, destroy: vi.fn(async () => {}), rejeitar }
    tarefas.push(tarefa)
    return tarefa
  },
}))

afterEach(() => {
  cleanup()
  vi.unstubAllGlobals()
  tarefas.splice(0)
})

// The stand-in core answers JSON; the viewer only hands the reply to pdf.js, so any value does.
describe('a PDF that cannot be opened', () => {
  it('pdf.js refusing it shows its message and ends the loading task, and with it the worker', async () => {
    instalarNucleoFalso({ ler_pdf: () => [37, 80, 68, 70] })
    render(<Pdf caminho="Pacientes/Ana/laudo.pdf" aoSepararJanela={() => {}} />)
    await esperarRespostas()
    expect(screen.getByText('Abrindo…')).toBeTruthy()
    expect(screen.getByText('Nova janela')).toBeTruthy()
    await act(async () => tarefas[0].rejeitar(new Error('No password given')))
    await esperarRespostas()
    expect(screen.getByText('Não foi possível abrir o PDF: No password given')).toBeTruthy()
    expect(tarefas[0].destroy).toHaveBeenCalled()
  })

  it('the core refusing it shows the core’s sentence and starts no pdf.js at all', async () => {
    instalarNucleoFalso({
      ler_pdf: () => {
        throw 'O cofre está trancado. Digite a senha para abrir.'
      },
    })
    render(<Pdf caminho="Pacientes/Ana/laudo.pdf" />)
    await esperarRespostas()
    expect(screen.getByText('Não foi possível abrir o PDF: O cofre está trancado. Digite a senha para abrir.')).toBeTruthy()
    expect(tarefas).toHaveLength(0)
  })

  it('closing the viewer while loading ends the task', async () => {
    instalarNucleoFalso({ ler_pdf: () => [1] })
    const { unmount } = render(<Pdf caminho="Pacientes/Ana/laudo.pdf" />)
    await esperarRespostas()
    expect(screen.queryByText('Nova janela')).toBeNull()
    unmount()
    expect(tarefas[0].destroy).toHaveBeenCalled()
  })
})
