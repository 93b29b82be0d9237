// @vitest-environment jsdom
import { act, renderHook } from '@testing-library/react'
import { describe, expect, it } from 'vitest'
import { usarEdicao } from './edicao'

interface Registro {
  duracao: string
  nome: string
}

const CARREGADO: Registro = { duracao: '50', nome: 'Ana' }

describe('usarEdicao: a save answered while the user goes on typing', () => {
  it.each([
    {
      caso: 'an edit made while the save waits stays, unsaved',
      durante: (r: Registro) => ({ ...r, nome: 'Ana Lima' }),
      atual: { duracao: '40', nome: 'Ana Lima' },
      mudou: true,
      // Nothing may read as saved while an edit on screen was never sent.
      salvo: false,
    },
    { caso: 'with no edit during the save, nothing is left unsaved', durante: null, atual: { duracao: '40', nome: 'Ana' }, mudou: false, salvo: true },
  ])('$caso', ({ durante, atual, mudou, salvo }) => {
    const { result } = renderHook(({ carregado }) => usarEdicao(carregado), { initialProps: { carregado: CARREGADO } })
    act(() => result.current.editar((r) => ({ ...r, duracao: '40' })))
    const enviado = result.current.atual!
    if (durante) act(() => result.current.editar(durante))
    act(() => result.current.salvou(() => enviado))

    expect(result.current.atual).toEqual(atual)
    expect(result.current.mudou).toBe(mudou)
    expect(result.current.salvo).toBe(salvo)
    // Until the reload, the record sent stands for the loaded one.
    expect(result.current.base).toEqual({ duracao: '40', nome: 'Ana' })
  })

  it('the edit kept after a save is what the next save sends, and dropping it shows the saved record', () => {
    const { result, rerender } = renderHook(({ carregado }) => usarEdicao(carregado), { initialProps: { carregado: CARREGADO } })
    act(() => result.current.editar((r) => ({ ...r, duracao: '40' })))
    const primeiro = result.current.atual!
    act(() => result.current.editar((r) => ({ ...r, nome: 'Ana Lima' })))
    act(() => result.current.salvou(() => primeiro))
    rerender({ carregado: { duracao: '40', nome: 'Ana' } })

    const segundo = result.current.atual!
    expect(segundo).toEqual({ duracao: '40', nome: 'Ana Lima' })
    act(() => result.current.salvou(() => segundo))
    expect(result.current.mudou).toBe(false)

    act(() => result.current.editar((r) => ({ ...r, nome: 'Bia' })))
    act(() => result.current.descartar())
    expect(result.current.atual).toEqual({ duracao: '40', nome: 'Ana Lima' })
  })
})
