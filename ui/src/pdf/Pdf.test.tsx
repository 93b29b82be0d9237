// @vitest-environment jsdom
import { act, cleanup, render, screen } from '@testing-library/react'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { esperarRespostas } from '../teste/tela'
import { instalarNucleoFalso } from '../teste/nucleoFalso'
import Pdf from './Pdf'

// pdf.js itself is exercised end to end in the real window; here its worker and loading task are
// stand-ins whose outcome the test decides and whose end it records.
const tarefas: { destroy: ReturnType<typeof vi.fn>; rejeitar: (e: unknown) => void; worker: unknown }[] = []
const trabalhadores: { destroy: ReturnType<typeof vi.fn> }[] = []
vi.mock('pdfjs-dist', () => ({
  GlobalWorkerOptions: {},
  PDFWorker: class {
    destroy = vi.fn()
    constructor() {
      trabalhadores.push(this)
    }
  },
  getDocument: ({ worker }: { worker: unknown }) => {
    let rejeitar!: (e: unknown) => void
    const promise = new Promise((_, r) => (rejeitar = r))
    const tarefa = { promise, destroy: vi.fn(async () => {}), rejeitar, worker }
    tarefas.push(tarefa)
    return tarefa
  },
}))

afterEach(() => {
  cleanup()
  vi.unstubAllGlobals()
  tarefas.splice(0)
  trabalhadores.splice(0)
})

// The stand-in core answers JSON; the viewer only hands the reply to pdf.js, so any value does.
describe('a PDF that cannot be opened', () => {
  it('pdf.js refusing it shows its message and ends the loading task, then the worker', async () => {
    instalarNucleoFalso({ ler_pdf: () => [37, 80, 68, 70] })
    render(<Pdf caminho="Pacientes/Ana/laudo.pdf" aoSepararJanela={() => {}} />)
    await esperarRespostas()
    expect(screen.getByText('Abrindo…')).toBeTruthy()
    expect(screen.getByText('Nova janela')).toBeTruthy()
    await act(async () => tarefas[0].rejeitar(new Error('No password given')))
    await esperarRespostas()
    expect(screen.getByText('Não foi possível abrir o PDF: No password given')).toBeTruthy()
    expect(trabalhadores).toHaveLength(1)
    expect(tarefas[0].worker).toBe(trabalhadores[0])
    expect(tarefas[0].destroy).toHaveBeenCalled()
    expect(trabalhadores[0].destroy).toHaveBeenCalled()
    expect(tarefas[0].destroy.mock.invocationCallOrder[0]).toBeLessThan(trabalhadores[0].destroy.mock.invocationCallOrder[0])
  })

  it('the core refusing it shows the core’s sentence, loads nothing and ends the worker', async () => {
    instalarNucleoFalso({
      ler_pdf: () => {
        throw 'O cofre está trancado. Digite a senha para abrir.'
      },
    })
    render(<Pdf caminho="Pacientes/Ana/laudo.pdf" />)
    await esperarRespostas()
    expect(screen.getByText('Não foi possível abrir o PDF: O cofre está trancado. Digite a senha para abrir.')).toBeTruthy()
    expect(tarefas).toHaveLength(0)
    expect(trabalhadores).toHaveLength(1)
    expect(trabalhadores[0].destroy).toHaveBeenCalled()
  })

  it('closing the viewer while loading ends the task, then the worker', async () => {
    instalarNucleoFalso({ ler_pdf: () => [1] })
    const { unmount } = render(<Pdf caminho="Pacientes/Ana/laudo.pdf" />)
    await esperarRespostas()
    expect(screen.queryByText('Nova janela')).toBeNull()
    unmount()
    expect(tarefas[0].destroy).toHaveBeenCalled()
    await esperarRespostas()
    expect(trabalhadores[0].destroy).toHaveBeenCalled()
  })

  it('closing the viewer before the bytes arrive ends the worker and loads nothing', async () => {
    let responder!: (bytes: number[]) => void
    instalarNucleoFalso({ ler_pdf: () => new Promise((r) => (responder = r)) })
    const { unmount } = render(<Pdf caminho="Pacientes/Ana/laudo.pdf" />)
    unmount()
    await esperarRespostas()
    expect(trabalhadores[0].destroy).toHaveBeenCalled()
    responder([1])
    await esperarRespostas()
    expect(tarefas).toHaveLength(0)
  })
})
