// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react'
import { useState } from 'react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { configurarApi } from '../api/api'
import { ContextoSessao, type Eu } from '../sessao'
import { BuscaPaciente } from './BuscaPaciente'
import { Dialogo } from './Dialogo'
import { EntradaData } from './EntradaData'
import { EntradaHora } from './EntradaHora'
import { SeletorProfissional, type Profissional } from './SeletorProfissional'

afterEach(() => {
  cleanup()
  vi.useRealTimers()
})

function comValor(Entrada: typeof EntradaData | typeof EntradaHora, inicial = '') {
  const relatados: string[] = []
  let mudarDeFora: (v: string) => void = () => {}
  function Dono() {
    const [valor, setValor] = useState(inicial)
    mudarDeFora = setValor
    return <Entrada valor={valor} aoMudar={(v) => (relatados.push(v), setValor(v))} />
  }
  render(<Dono />)
  const campo = screen.getByRole('textbox') as HTMLInputElement
  return { campo, relatados, mudarDeFora: (v: string) => act(() => mudarDeFora(v)) }
}

describe('EntradaData', () => {
  it('reports only whole real dates; leaving a partial or impossible one marks it', () => {
    const { campo, relatados } = comValor(EntradaData)
    fireEvent.change(campo, { target: { value: '3102202' } })
    expect([campo.value, relatados]).toEqual(['31/02/202', []])
    fireEvent.change(campo, { target: { value: '31/02/2025' } })
    expect([campo.value, relatados]).toEqual(['31/02/2025', []])
    fireEvent.blur(campo)
    expect(campo.getAttribute('aria-invalid')).toBe('true')
    fireEvent.change(campo, { target: { value: '28/02/2025' } })
    expect(relatados).toEqual(['2025-02-28'])
    expect(campo.getAttribute('aria-invalid')).toBeNull()
    fireEvent.change(campo, { target: { value: 'abc' } })
    expect([campo.value, relatados]).toEqual(['', ['2025-02-28', '']])
  })

  it('shows a value given from outside and clears the mark', () => {
    const { campo, mudarDeFora } = comValor(EntradaData, '2025-03-12')
    expect(campo.value).toBe('12/03/2025')
    fireEvent.change(campo, { target: { value: '1' } })
    fireEvent.blur(campo)
    mudarDeFora('2024-01-05')
    expect(campo.value).toBe('05/01/2024')
    expect(campo.getAttribute('aria-invalid')).toBeNull()
  })

  it('offers no calendar button where the web view cannot open its picker', () => {
    comValor(EntradaData)
    expect(screen.queryByLabelText('Abrir calendário')).toBeNull()
  })
})

describe('EntradaHora', () => {
  it.each([
    ['9', '09:00', ['09:00'], false],
    ['930', '09:30', ['09:30'], false],
    ['2359', '23:59', ['23:59'], false],
    ['2400', '24:00', [], true],
    ['25', '25', [], true],
    ['1a2b', '12:00', ['12:00'], false],
  ])('typed %j, left: shows %j, reports %j', (digitado, mostrado, relatado, invalido) => {
    const { campo, relatados } = comValor(EntradaHora)
    fireEvent.change(campo, { target: { value: digitado } })
    fireEvent.blur(campo)
    expect(campo.value).toBe(mostrado)
    expect(relatados).toEqual(relatado)
    expect(campo.getAttribute('aria-invalid') === 'true').toBe(invalido)
  })
})

describe('BuscaPaciente', () => {
  let pedidos: string[]
  beforeEach(() => {
    vi.useFakeTimers()
    pedidos = []
    configurarApi({
      baseURL: '',
      fetch: async (recurso) => {
        pedidos.push(String(recurso))
        return new Response(JSON.stringify([{ id: 'p1', nome: 'José Andrade', telefone: '5585998765432' }]), { status: 200 })
      },
    })
  })

  it('sends nothing under two characters, and one search 250 ms after the last key', async () => {
    const escolhidos: unknown[] = []
    render(<BuscaPaciente valor={null} aoEscolher={(p) => escolhidos.push(p)} profissional="pr 1" />)
    const campo = screen.getByPlaceholderText('Digite o nome ou o telefone')
    for (const texto of ['j', '  ', 'jo', 'jos', 'josé & 1']) fireEvent.change(campo, { target: { value: texto } })
    await act(async () => vi.advanceTimersByTime(249))
    expect(pedidos).toEqual([])
    await act(async () => vi.advanceTimersByTime(1))
    expect(pedidos).toEqual(['/api/v1/pacientes?busca=jos%C3%A9+%26+1&profissional=pr+1'])
    await act(async () => {})
    fireEvent.click(screen.getByText('José Andrade'))
    expect(escolhidos).toEqual([{ id: 'p1', nome: 'José Andrade', telefone: '5585998765432' }])
  })
})

describe('SeletorProfissional', () => {
  const eu = (profissional_id: string | null) =>
    ({ acesso: { profissional_id }, login: {}, acessos: [], exige2fa: false }) as unknown as Eu
  const p = (id: string, nivel: number): Profissional => ({ id, nome_exibicao: `Dr. ${id}`, nivel, duracao_padrao_min: 50 })

  it.each([
    ['one candidate: chosen, nothing shown', [p('a', 1), p('b', 3)], null, 'b', false],
    ['the own professional first', [p('a', 3), p('b', 3)], 'b', 'b', true],
    ['else the first candidate', [p('a', 3), p('b', 3)], 'z', 'a', true],
    ['no candidate: nothing', [p('a', 2)], 'a', undefined, false],
  ])('%s', async (_nome, lista, proprio, escolhido, mostrado) => {
    configurarApi({ baseURL: '', fetch: async () => new Response(JSON.stringify(lista), { status: 200 }) })
    const escolhas: string[] = []
    render(
      <ContextoSessao.Provider value={{ eu: eu(proprio), recarregar: async () => {} }}>
        <SeletorProfissional valor={null} aoMudar={(id) => escolhas.push(id)} />
      </ContextoSessao.Provider>,
    )
    await act(async () => {})
    expect(escolhas[0]).toBe(escolhido)
    expect(screen.queryByRole('combobox') !== null).toBe(mostrado)
  })
})

describe('Dialogo', () => {
  it('holds its content only while open, and Escape asks its owner to close it', () => {
    const aoFechar = vi.fn()
    const { rerender } = render(<Dialogo aberto={false} aoFechar={aoFechar} titulo="Nova consulta">corpo</Dialogo>)
    expect(screen.queryByText('corpo')).toBeNull()
    rerender(<Dialogo aberto aoFechar={aoFechar} titulo="Nova consulta">corpo</Dialogo>)
    expect(screen.getByText('corpo')).toBeTruthy()
    fireEvent(document.querySelector('dialog')!, new Event('cancel', { cancelable: true }))
    fireEvent.click(screen.getByLabelText('Fechar'))
    expect(aoFechar).toHaveBeenCalledTimes(2)
    expect(screen.getByText('corpo')).toBeTruthy()
  })
})
