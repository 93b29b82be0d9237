// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { esperarRespostas } from '../../teste/tela'
import { configurarApi } from '../api/api'
import { DialogoFiltrosProfissional } from './DialogoFiltrosProfissional'
import { profissionalDeTeste } from './profissionalDeTeste'

let corpos: unknown[]

beforeEach(() => {
  corpos = []
  configurarApi({ baseURL: '', fetch: async (_, opcoes) => (corpos.push(JSON.parse(String(opcoes?.body))), new Response('{}', { status: 200 })) })
})
afterEach(cleanup)

const ana = (convenios_aceitos: string[]) => profissionalDeTeste('p1', 'Ana Lima', { convenios_aceitos })

describe('DialogoFiltrosProfissional', () => {
  it.each([
    // A plan the screen no longer knows shows as "?", and unchecking it drops its id.
    ['an unknown id', [{ id: 'cv1', nome: 'Unimed' }], ['cv1', 'cv-velho'], '?', ['cv1']],
    ['an unknown id with no plan registered', [], ['cv-velho'], '?', []],
    ['a known plan', [{ id: 'cv1', nome: 'Unimed' }], ['cv1'], 'Unimed', []],
  ])('unchecking %s drops it from what is saved', async (_caso, convenios, aceitos, rotulo, enviados) => {
    render(<DialogoFiltrosProfissional profissional={ana(aceitos)} convenios={convenios} aoFechar={() => {}} aoSalvar={async () => {}} />)
    const caixa = screen.getByLabelText(rotulo) as HTMLInputElement
    expect(caixa.checked).toBe(true)
    fireEvent.click(caixa)
    fireEvent.click(screen.getByText('Salvar'))
    await esperarRespostas()
    expect(corpos).toMatchObject([{ convenios_aceitos: enviados }])
  })

  // The three switches start alike: each one turned writes the opposite of the other two, so a switch
  // that also wrote another's key shows in the body it sends.
  const FILTROS = {
    aceita_novos_pacientes: true,
    atende_menores: true,
    limite_novos_mes: 6,
    idade_minima: 5,
    idade_maxima: 17,
    atende_particular: true,
    convenios_aceitos: ['cv1'],
  }
  it.each([
    ['Recebe pacientes novos', 'aceita_novos_pacientes'],
    ['Atende menores de 18 anos', 'atende_menores'],
    ['Atende particular', 'atende_particular'],
  ])('"%s" turned off saves every filter as it was, with only %s changed', async (rotulo, chave) => {
    const [aoSalvar, aoFechar] = [vi.fn(async () => {}), vi.fn()]
    const profissional = profissionalDeTeste('p1', 'Ana Lima', FILTROS)
    render(<DialogoFiltrosProfissional profissional={profissional} convenios={[{ id: 'cv1', nome: 'Unimed' }]} aoFechar={aoFechar} aoSalvar={aoSalvar} />)
    fireEvent.click(screen.getByRole('switch', { name: rotulo }))
    fireEvent.click(screen.getByText('Salvar'))
    await esperarRespostas()

    const esperado = { ...FILTROS, [chave]: false }
    expect(corpos).toEqual([esperado])
    expect(aoSalvar.mock.calls).toEqual([['p1', esperado]])
    expect(aoFechar).toHaveBeenCalledTimes(1)
  })

  it.each([
    ['while it is open: the screen follows and the dialog closes', false, [1, 1]],
    ['after it was closed: the screen follows and nothing else is closed', true, [1, 0]],
  ])('a save answered %s', async (_caso, fechadoAntes, chamadas) => {
    let soltar = () => {}
    configurarApi({ baseURL: '', fetch: () => new Promise((resolver) => (soltar = () => resolver(new Response('{}', { status: 200 })))) })
    const [aoSalvar, aoFechar] = [vi.fn(async () => {}), vi.fn()]
    const { unmount } = render(<DialogoFiltrosProfissional profissional={ana([])} convenios={[]} aoFechar={aoFechar} aoSalvar={aoSalvar} />)
    fireEvent.click(screen.getByText('Salvar'))
    if (fechadoAntes) unmount()
    await act(async () => soltar())
    await esperarRespostas()
    expect([aoSalvar.mock.calls.length, aoFechar.mock.calls.length]).toEqual(chamadas)
  })

  it('a limit typed while the save is out keeps the dialog open with it, unsaved, and the next save sends it', async () => {
    const soltar: (() => void)[] = []
    configurarApi({
      baseURL: '',
      fetch: (_, opcoes) => (
        corpos.push(JSON.parse(String(opcoes?.body))), new Promise((r) => soltar.push(() => r(new Response('{}', { status: 200 }))))
      ),
    })
    const [aoSalvar, aoFechar] = [vi.fn(async () => {}), vi.fn()]
    render(<DialogoFiltrosProfissional profissional={ana([])} convenios={[]} aoFechar={aoFechar} aoSalvar={aoSalvar} />)
    fireEvent.change(screen.getByLabelText('Idade mínima'), { target: { value: '12' } })
    fireEvent.click(screen.getByText('Salvar'))
    await esperarRespostas()
    fireEvent.change(screen.getByLabelText('Limite de pacientes novos por mês'), { target: { value: '4' } })
    await act(async () => soltar.shift()!())
    await esperarRespostas()

    expect([aoSalvar.mock.calls.length, aoFechar.mock.calls.length]).toEqual([1, 0])
    expect([(screen.getByLabelText('Idade mínima') as HTMLInputElement).value, (screen.getByLabelText('Limite de pacientes novos por mês') as HTMLInputElement).value]).toEqual(['12', '4'])
    fireEvent.click(screen.getByText('Salvar'))
    await esperarRespostas()
    await act(async () => soltar.shift()!())
    await esperarRespostas()
    expect(corpos).toMatchObject([
      { idade_minima: 12, limite_novos_mes: null },
      { idade_minima: 12, limite_novos_mes: 4 },
    ])
    expect(aoFechar).toHaveBeenCalledTimes(1)
  })

  it.each(['Limite de pacientes novos por mês', 'Idade mínima', 'Idade máxima'])('"%s" holding 400 digits sends nothing and is named', async (rotulo) => {
    render(<DialogoFiltrosProfissional profissional={ana([])} convenios={[]} aoFechar={() => {}} aoSalvar={async () => {}} />)
    const digitos = '9'.repeat(400)
    fireEvent.change(screen.getByLabelText(rotulo), { target: { value: `${digitos}a` } })
    fireEvent.click(screen.getByText('Salvar'))
    await esperarRespostas()
    expect(corpos).toEqual([])
    expect([...document.querySelectorAll('[role=alert]')].map((a) => a.textContent)).toEqual([
      `${digitos} é grande demais para enviar.`,
      `Confira o campo "${rotulo}": ${digitos} é grande demais para enviar.`,
    ])
  })

  it('keeps the box of an unknown id after it is unchecked, so that it can be checked again', () => {
    render(<DialogoFiltrosProfissional profissional={ana(['cv-velho'])} convenios={[]} aoFechar={() => {}} aoSalvar={async () => {}} />)
    fireEvent.click(screen.getByLabelText('?'))
    expect((screen.getByLabelText('?') as HTMLInputElement).checked).toBe(false)
    expect(screen.getByText('Nenhum convênio cadastrado (Financeiro → Repasse e convênios).')).toBeTruthy()
  })
})
