// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen } from '@testing-library/react'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { esperarPlataforma, montarTela, rotulado } from '../../teste/painel'
import { hojeNoFuso, somarDias } from '../kit'
import { DialogoNovoBloqueio } from './DialogoNovoBloqueio'

afterEach(cleanup)

const amanha = somarDias(hojeNoFuso(), 1)

// The dialog open over the blocks screen, its creation held until `soltar` lets it go.
async function abrir() {
  const soltar: (() => void)[] = []
  const [aoFechar, aoSalvar] = [vi.fn(), vi.fn()]
  const tela = await montarTela(<DialogoNovoBloqueio aberto aoFechar={aoFechar} aoSalvar={aoSalvar} />, {
    'GET /profissionais': [{ id: 'p1', nome_exibicao: 'Dra. Íris', nivel: 3, duracao_padrao_min: 50 }],
    'POST /bloqueios/previa': [],
    'POST /bloqueios': () => new Promise((r) => soltar.push(() => r([201, { desmarcadas: 0, afetadas: 0 }]))),
  })
  const enviar = async () => {
    fireEvent.submit(document.querySelector('dialog form')!)
    await esperarPlataforma()
  }
  await enviar()
  expect(screen.getByText('Nenhuma consulta marcada nesse período.')).toBeTruthy()
  await enviar()
  const soltarUma = async () => {
    await act(async () => soltar.shift()!())
    await esperarPlataforma()
  }
  return { ...tela, aoFechar, aoSalvar, soltar: soltarUma }
}

describe('DialogoNovoBloqueio', () => {
  it('a block made with nothing typed meanwhile is handed to the screen and the dialog closes', async () => {
    const { aoFechar, aoSalvar, soltar, escritas } = await abrir()
    await soltar()
    expect(aoSalvar.mock.calls).toEqual([['Bloqueio criado.']])
    expect(aoFechar).toHaveBeenCalledTimes(1)
    expect(escritas().map((e) => e.corpo)).toEqual([
      { profissional_id: 'p1', inicio: `${amanha}T00:00`, fim: `${amanha}T23:59`, tipo: 'ferias', motivo_interno: null, consultas: 'manter' },
      { profissional_id: 'p1', inicio: `${amanha}T00:00`, fim: `${amanha}T23:59`, tipo: 'ferias', motivo_interno: null, consultas: 'manter' },
    ])
  })

  it('a note typed while "Bloquear" is out stays in the open dialog, unsent, under the block made; the next block needs a preview', async () => {
    const { aoFechar, aoSalvar, soltar } = await abrir()
    fireEvent.change(rotulado('Tipo'), { target: { value: 'feriado' } })
    fireEvent.change(rotulado('Anotação interna'), { target: { value: 'Congresso' } })
    await soltar()

    expect(aoSalvar.mock.calls).toEqual([['Bloqueio criado.']])
    expect(aoFechar).not.toHaveBeenCalled()
    expect(screen.getByText('Bloqueio criado.')).toBeTruthy()
    expect([rotulado<HTMLSelectElement>('Tipo').value, rotulado('Anotação interna').value]).toEqual(['feriado', 'Congresso'])
    expect(screen.getByText('Continuar', { selector: 'button' })).toBeTruthy()
  })

  it('an end day half-typed while "Bloquear" is out stays as typed in the open dialog, under the block made', async () => {
    const { aoFechar, aoSalvar, soltar } = await abrir()
    fireEvent.change(rotulado('Até (dia)'), { target: { value: '2' } })
    await soltar()

    expect(aoSalvar.mock.calls).toEqual([['Bloqueio criado.']])
    expect(aoFechar).not.toHaveBeenCalled()
    expect(rotulado('Até (dia)').value).toBe('2')
  })
})
