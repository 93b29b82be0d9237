// @vitest-environment jsdom
import { cleanup, fireEvent } from '@testing-library/react'
import { afterEach, describe, expect, it } from 'vitest'
import { esperarPlataforma, montarTela } from '../../teste/painel'
import { TelaBloqueios } from './TelaBloqueios'

afterEach(cleanup)

const hoje = () => new Intl.DateTimeFormat('en-CA', { timeZone: 'America/Fortaleza' }).format(new Date())

const FERIAS = { id: 'b1', inicio: '2027-01-04T00:00', fim: '2027-01-15T23:59', profissional: 'Ana Lima', tipo: 'ferias', motivo_interno: 'Congresso', pode_editar: true }
const FERIADO = { id: 'b2', inicio: '2027-02-16T00:00', fim: '2027-02-16T23:59', profissional: null, tipo: 'feriado', motivo_interno: null, pode_editar: false }

// Who, kind and action of each row of the table.
const linhas = () => [...document.querySelectorAll('tbody tr')].map((tr) => [...tr.querySelectorAll('td')].slice(2).map((td) => td.textContent))
const avisos = () => [...document.querySelectorAll('[role=status], [role=alert]')].map((a) => a.textContent)

describe('TelaBloqueios: "Remover"', () => {
  // Each row: the platform's answer to the removal, the table after it, the notices shown and the
  // loads of the list.
  it.each([
    ['removed at once: the notice and the list read again', {}, [['clínica inteira', 'Feriado', '']], ['Bloqueio removido. Os horários voltaram a ficar livres.'], 2],
    [
      'refused: its message, and the block stays',
      [409, { mensagem: 'O bloqueio já começou.' }],
      [['Ana Lima', 'FériasCongresso', 'Remover'], ['clínica inteira', 'Feriado', '']],
      ['O bloqueio já começou.'],
      1,
    ],
  ])('%s', async (_caso, resposta, depois, mostrados, cargas) => {
    let bloqueios = [FERIAS, FERIADO]
    const lista = `/bloqueios?de=${hoje()}`
    const tela = await montarTela(<TelaBloqueios />, {
      [`GET ${lista}`]: () => bloqueios,
      'DELETE /bloqueios/b1': () => {
        if (!Array.isArray(resposta)) bloqueios = [FERIADO]
        return resposta
      },
    })
    expect(linhas()).toEqual([['Ana Lima', 'FériasCongresso', 'Remover'], ['clínica inteira', 'Feriado', '']])
    fireEvent.click([...document.querySelectorAll('button')].find((b) => b.textContent === 'Remover')!)
    await esperarPlataforma()
    expect(tela.escritas()).toEqual([{ metodo: 'DELETE', caminho: '/bloqueios/b1', corpo: undefined }])
    expect(linhas()).toEqual(depois)
    expect(avisos()).toEqual(mostrados)
    expect(tela.pedidos.filter((p) => p.caminho === lista)).toHaveLength(cargas)
  })
})
