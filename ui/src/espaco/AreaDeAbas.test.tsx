// @vitest-environment jsdom
import type { Editor } from '@tiptap/core'
import { act, cleanup, fireEvent, render } from '@testing-library/react'
import type { DockviewApi } from 'dockview'
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest'
import { instalarNucleoFalso } from '../teste/nucleoFalso'
import { esperarRespostas } from '../teste/tela'
import AreaDeAbas from './AreaDeAbas'

// The editor loads with the first document: loaded up front, so that a tab settles within
// esperarRespostas.
beforeAll(async () => {
  await import('../documento/EditorDocumento')
})

afterEach(() => {
  cleanup()
  vi.unstubAllGlobals()
})

const PASTA = 'Pacientes/Ana Souza (2024-05)'

// The tab area with the documents `nomes` opened in that order, each in front of the one before.
async function abrirAbas(...nomes: string[]): Promise<DockviewApi> {
  instalarNucleoFalso({ ler_documento: ({ caminho }) => `# ${String(caminho).slice(PASTA.length + 1, -3)}\n` })
  let api!: DockviewApi
  render(<AreaDeAbas aoPronto={(a) => (api = a)} aoMudarAtiva={() => {}} />)
  for (const nome of nomes) {
    act(() => {
      api.addPanel({
        id: nome,
        component: 'documento',
        title: nome,
        params: { caminho: `${PASTA}/${nome}.md`, tipo: 'md' },
        position: api.activePanel ? { referencePanel: api.activePanel, direction: 'within' } : undefined,
      })
    })
    await esperarRespostas()
  }
  return api
}

// Whether each named document's editor takes edits now: its view, and the text's element.
function editaveis(...nomes: string[]) {
  const editores = [...document.querySelectorAll<HTMLElement & { editor: Editor }>('.tiptap')]
  return nomes.map((nome) => {
    const texto = editores.find((e) => e.textContent === nome)!
    return `${nome}: ${texto.editor.isEditable}/${texto.getAttribute('contenteditable')}`
  })
}

describe('an editor whose tab is behind another takes no edit', () => {
  it('a tab opened over another holds the one behind; brought forward, it takes edits and the other is held', async () => {
    const api = await abrirAbas('Carta', 'Notas')
    expect(editaveis('Carta', 'Notas')).toEqual(['Carta: false/false', 'Notas: true/true'])
    act(() => api.getPanel('Carta')!.api.setActive())
    expect(editaveis('Carta', 'Notas')).toEqual(['Carta: true/true', 'Notas: false/false'])
  })

  it('a tab moved to a group of its own beside: both are in view and take edits', async () => {
    const api = await abrirAbas('Carta', 'Notas')
    act(() => api.getPanel('Notas')!.api.moveTo({ group: api.getPanel('Notas')!.group, position: 'right' }))
    await esperarRespostas()
    expect(api.groups).toHaveLength(2)
    expect(editaveis('Carta', 'Notas')).toEqual(['Carta: true/true', 'Notas: true/true'])
  })

  it('a Shift+click on another tab\'s header floats nothing over the document: that tab comes in front and the document behind is held', async () => {
    const api = await abrirAbas('Carta', 'Notas')
    act(() => api.getPanel('Carta')!.api.setActive())
    const cabecalho = [...document.querySelectorAll<HTMLElement>('.dv-tab')].find((t) => t.textContent?.includes('Notas'))!
    act(() => {
      fireEvent.pointerDown(cabecalho, { button: 0, shiftKey: true })
      fireEvent.pointerUp(cabecalho, { button: 0, shiftKey: true })
      fireEvent.click(cabecalho, { button: 0, shiftKey: true })
    })
    // The library brings a tab forward at the next frame after the press.
    await act(() => new Promise((r) => requestAnimationFrame(r)))
    expect(api.groups.map((g) => g.api.location.type)).toEqual(['grid'])
    expect(editaveis('Carta', 'Notas')).toEqual(['Carta: false/false', 'Notas: true/true'])
  })
})
