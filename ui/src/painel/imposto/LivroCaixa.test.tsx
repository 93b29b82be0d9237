// @vitest-environment jsdom
import { act, cleanup, fireEvent } from '@testing-library/react'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { esperarPlataforma, montarTela, rotulado } from '../../teste/painel'
import { hojeNoFuso } from '../kit'
import { LivroCaixa } from './LivroCaixa'

afterEach(cleanup)

const escrever = (rotulo: string, texto: string) => fireEvent.change(rotulado(rotulo), { target: { value: texto } })
const lancar = () => fireEvent.submit(document.querySelector('form')!)
const campos = () => [rotulado('Valor').value, rotulado('Descrição (opcional)').value]

describe('LivroCaixa', () => {
  it.each([
    ['nothing typed meanwhile: both emptied', null, null, ['', '']],
    ['a second expense typed meanwhile: both kept', '80', 'Internet de abril', ['80', 'Internet de abril']],
    ['only the value retyped: the description sent is emptied', '80', null, ['80', '']],
    ['only the description retyped: the value sent is emptied', null, 'Internet de abril', ['', 'Internet de abril']],
    ['a value half-typed meanwhile: kept as typed, the description sent emptied', '12,', null, ['12,', '']],
  ])('an expense answered after typing went on, %s', async (_caso, valor, descricao, esperados) => {
    let soltar = () => {}
    const aoMudar = vi.fn()
    const tela = await montarTela(<LivroCaixa despesas={[]} ano={2026} aoMudar={aoMudar} />, {
      'POST /carne-leao/despesas': () => new Promise((r) => (soltar = () => r({ id: 'd1' }))),
    })
    escrever('Valor', '1.500,00')
    escrever('Descrição (opcional)', 'Aluguel de março')
    lancar()
    await esperarPlataforma()
    if (valor !== null) escrever('Valor', valor)
    if (descricao !== null) escrever('Descrição (opcional)', descricao)
    await act(async () => soltar())
    await esperarPlataforma()

    expect(campos()).toEqual(esperados)
    expect(aoMudar).toHaveBeenCalledTimes(1)
    expect(tela.escritas().map((e) => e.corpo)).toEqual([{ data: hojeNoFuso(), categoria: 'aluguel', valor: 1500, descricao: 'Aluguel de março' }])
  })

  it('the second expense kept is the one sent next', async () => {
    const respostas: (() => void)[] = []
    const tela = await montarTela(<LivroCaixa despesas={[]} ano={2026} aoMudar={() => {}} />, {
      'POST /carne-leao/despesas': () => new Promise((r) => respostas.push(() => r({}))),
    })
    escrever('Valor', '1.500,00')
    escrever('Descrição (opcional)', 'Aluguel de março')
    lancar()
    await esperarPlataforma()
    escrever('Valor', '80')
    escrever('Descrição (opcional)', 'Internet de abril')
    await act(async () => respostas.shift()!())
    lancar()
    await esperarPlataforma()
    await act(async () => respostas.shift()!())
    await esperarPlataforma()

    expect(tela.escritas().map((e) => e.corpo)).toEqual([
      { data: hojeNoFuso(), categoria: 'aluguel', valor: 1500, descricao: 'Aluguel de março' },
      { data: hojeNoFuso(), categoria: 'aluguel', valor: 80, descricao: 'Internet de abril' },
    ])
    expect(campos()).toEqual(['', ''])
  })
})
