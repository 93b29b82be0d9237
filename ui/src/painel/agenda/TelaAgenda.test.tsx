// @vitest-environment jsdom
import { act, cleanup, createEvent, fireEvent, render, screen } from '@testing-library/react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { adiado } from '../../teste/nucleoFalso'
import { esperarRespostas } from '../../teste/tela'
import type { Consulta } from '../consultas/tipos'
import { plataformaDeTeste, type Resposta } from '../consultas/plataformaDeTeste'
import type { Profissional } from '../kit'
import { ProvedorNavegacao } from '../navegacao'
import { ContextoSessao, type Eu } from '../sessao'
import { TelaAgenda } from './TelaAgenda'

const eu = (profissional_id: string | null): Eu => ({
  login: { nome: 'Helena', email: 'h@x.br', doisFatores: true },
  acesso: { usuario_id: 'u', nome: 'Helena', papel: 'recepcao', profissional_id, clinica_id: 'c', clinica_nome: 'Clínica' },
  acessos: [],
  exige2fa: false,
})
const profissional = (id: string, nivel: number): Profissional => ({ id, nome_exibicao: `Dra. ${id}`, nivel, duracao_padrao_min: 50 })
const consulta = (id: string, profissional_id: string, inicio: string, paciente: Consulta['paciente'] = { id: 'x', nome: `Paciente ${id}` }): Consulta => ({
  id,
  profissional_id,
  paciente,
  inicio,
  fim: inicio.slice(0, 11) + String(Number(inicio.slice(11, 13)) + 1).padStart(2, '0') + ':00',
  status: 'agendada',
  modalidade: 'presencial',
  origem: 'painel',
  pedido_aberto: false,
  pode_editar: true,
})

beforeEach(() => {
  // Monday 2 March 2026, 10:00 in Fortaleza.
  vi.useFakeTimers({ now: new Date('2026-03-02T13:00:00Z'), toFake: ['Date'] })
  Object.defineProperty(window, 'innerWidth', { value: 1280, configurable: true })
})
afterEach(() => {
  cleanup()
  vi.useRealTimers()
})

async function abrir(profissionais: Profissional[], consultas: Consulta[], proprio: string | null = null, mais: Record<string, Resposta> = {}) {
  const api = plataformaDeTeste({
    'GET /profissionais': { corpo: profissionais },
    'GET /agenda': { corpo: { fuso: 'America/Fortaleza', expediente: [], bloqueios: [], consultas } },
    'GET /horarios-livres': { corpo: [] },
    ...mais,
  })
  render(
    <ContextoSessao.Provider value={{ eu: eu(proprio), recarregar: async () => {} }}>
      <ProvedorNavegacao caminho="/agenda" ir={() => {}}>
        <TelaAgenda />
      </ProvedorNavegacao>
    </ContextoSessao.Provider>,
  )
  await esperarRespostas()
  await esperarRespostas()
  return api
}
const blocos = () => [...document.querySelectorAll<HTMLElement>('[data-consulta]')]
const coluna = (data: string, profissional = '') => document.querySelector<HTMLElement>(`[data-coluna="${data}"][data-profissional="${profissional}"]`)!
const titulos = () => [...document.querySelectorAll('dialog h2')].map((h) => h.textContent)

describe('TelaAgenda', () => {
  it('chooses every offered professional without one of its own; two of them share a day in two lanes', async () => {
    const api = await abrir([profissional('a', 3), profissional('b', 2), profissional('z', 0)], [consulta('1', 'a', '2026-03-03T09:00'), consulta('2', 'b', '2026-03-03T09:00')])
    expect(api.de('GET').map((c) => c.caminho)).toContain('/agenda?de=2026-03-02&ate=2026-03-08&profissionais=a%2Cb')
    // Chips for the two offered; the professional at level 0 is not offered.
    expect([...document.querySelectorAll('button[aria-pressed=true]')].map((b) => b.textContent)).toEqual(['Dra. a', 'Dra. b'])
    // Monday to Saturday: nobody works on Sunday.
    expect(document.querySelectorAll('[data-coluna]')).toHaveLength(6)
    expect(blocos().map((b) => [b.style.left, b.style.width])).toEqual([
      ['calc(0% + 2px)', 'calc(50% - 4px)'],
      ['calc(50% + 2px)', 'calc(50% - 4px)'],
    ])
  })

  it('a professional seen at level 1 shows grey busy blocks that say only "Ocupado"', async () => {
    await abrir([profissional('a', 1)], [consulta('1', 'a', '2026-03-03T09:00', null)])
    expect(screen.queryByText('+ Nova consulta')).toBeNull()
    expect(blocos().map((b) => [b.textContent, b.title, b.className.includes('bg-tinta-200')])).toEqual([['09:00 Ocupado', '09:00 Ocupado', true]])
    // Nothing can be marked for that professional by a click.
    fireEvent.click(coluna('2026-03-04', 'a'), { clientY: 100 })
    expect(titulos()).toEqual([])
    fireEvent.click(blocos()[0])
    expect(titulos()).toEqual(['Horário ocupado'])
    expect(screen.getByText('Você vê só que o horário está ocupado.')).toBeTruthy()
  })

  it('a click on a free spot opens "Nova consulta" at the snapped time', async () => {
    await abrir([profissional('a', 3)], [], 'a')
    // 14:37 on a grid starting at 08:00.
    fireEvent.click(coluna('2026-03-04', 'a'), { clientY: (14 * 60 + 37 - 480) * 1.1 })
    expect(titulos()).toEqual(['Nova consulta'])
    expect((screen.getByLabelText('Hora') as HTMLInputElement).value).toBe('14:30')
    expect((screen.getByLabelText('Data') as HTMLInputElement).value).toBe('04/03/2026')
  })

  it('in the day view a consultation dropped on another professional does nothing; on its own it asks to reschedule', async () => {
    await abrir([profissional('a', 3), profissional('b', 3)], [consulta('1', 'a', '2026-03-02T09:00')])
    fireEvent.click(screen.getByText('Dia', { selector: '[role=tab]' }))
    await esperarRespostas()
    const arrastar = (destino: HTMLElement, y: number) => {
      const dados = { setData: () => {}, effectAllowed: '' }
      fireEvent.dragStart(blocos()[0], { dataTransfer: dados })
      fireEvent.dragOver(destino, { dataTransfer: dados, clientY: y })
      // jsdom has no DragEvent: the pointer's height is put on the plain event it makes.
      const soltura = createEvent.drop(destino, { dataTransfer: dados })
      Object.defineProperty(soltura, 'clientY', { value: y })
      fireEvent(destino, soltura)
      fireEvent.dragEnd(blocos()[0], { dataTransfer: dados })
    }
    arrastar(coluna('2026-03-02', 'b'), 200)
    expect(titulos()).toEqual([])
    arrastar(coluna('2026-03-02', 'a'), (16 * 60 + 24 - 480) * 1.1)
    expect(titulos()).toEqual(['Remarcar consulta'])
    expect(screen.getByText(/ para /).textContent).toContain('para segunda, 02/03 às 16:20')
  })

  it('a late "Realizada" reloads the agenda and leaves the reschedule dialog of another consultation open', async () => {
    const patch = adiado<{ corpo: unknown }>()
    const api = await abrir([profissional('a', 3)], [consulta('1', 'a', '2026-03-03T09:00'), consulta('2', 'a', '2026-03-04T10:00')], 'a', {
      'PATCH /consultas/1': () => patch.promessa,
    })
    fireEvent.click(blocos()[0])
    fireEvent.click(screen.getByText('Realizada'))
    fireEvent.click(screen.getByLabelText('Fechar'))
    fireEvent.click(blocos()[1])
    fireEvent.click(screen.getByText('Remarcar'))
    expect(titulos()).toEqual(['Remarcar consulta'])
    const antes = api.de('GET').filter((c) => c.caminho.startsWith('/agenda')).length
    await act(async () => patch.resolver({ corpo: {} }))
    await esperarRespostas()
    expect(api.de('PATCH')).toEqual([{ metodo: 'PATCH', caminho: '/consultas/1', corpo: { acao: 'status', status: 'realizada' } }])
    expect(titulos()).toEqual(['Remarcar consulta'])
    expect(api.de('GET').filter((c) => c.caminho.startsWith('/agenda')).length).toBe(antes + 1)
  })

  it('a week without consultations lists none', async () => {
    Object.defineProperty(window, 'innerWidth', { value: 700, configurable: true })
    await abrir([profissional('a', 3)], [], 'a')
    expect(document.querySelector('[role=tab][aria-selected=true]')?.textContent).toBe('Lista')
    expect(screen.getByText('Nenhuma consulta nesse período.')).toBeTruthy()
  })
})
