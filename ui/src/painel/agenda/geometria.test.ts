import { describe, expect, it } from 'vitest'
import type { Profissional } from '../kit'
import type { Consulta } from '../consultas/tipos'
import { alvoDoClique } from './GradeAgenda'
import { alturaDaGrade, diasDaSemanaMostrados, fusoDaAgenda, faixaDoBloco, faixaDoBloqueio, intervaloDaGrade, minutoNoPonto, raia, type Expediente } from './geometria'

const consulta = (inicio: string, fim: string, profissional_id = 'p1'): Consulta => ({
  id: `${inicio}-${profissional_id}`,
  profissional_id,
  paciente: { id: 'x', nome: 'Ana' },
  inicio,
  fim,
  status: 'agendada',
  modalidade: 'presencial',
  origem: 'painel',
  pedido_aberto: false,
  pode_editar: true,
})
const expediente = (hora_inicio: string, hora_fim: string, dia_semana = 1, profissional_id = 'p1'): Expediente => ({ profissional_id, dia_semana, hora_inicio, hora_fim })
const profissional = (id: string, nivel: number): Profissional => ({ id, nome_exibicao: id, nivel, duracao_padrao_min: 50 })

describe('the span of the grid', () => {
  it.each([
    ['nothing at all keeps 08:00 to 18:00', [], [], [480, 1080]],
    ['working hours widen it to whole hours', [expediente('07:30', '19:15')], [], [420, 1200]],
    ['a consultation at 07:15 starts it at 07:00', [], [consulta('2026-03-02T07:15', '2026-03-02T08:05')], [420, 1080]],
    ['a consultation until 18:10 ends it at 19:00', [], [consulta('2026-03-02T17:20', '2026-03-02T18:10')], [480, 1140]],
    ['a consultation crossing midnight ends it at 24:00', [], [consulta('2026-03-02T23:30', '2026-03-03T00:30')], [480, 1440]],
    ['a night shift reaches both ends of the day', [expediente('00:20', '23:50')], [], [0, 1440]],
  ])('%s', (_, horas: Expediente[], consultas: Consulta[], [inicio, fim]) => {
    expect(intervaloDaGrade({ expediente: horas, consultas })).toEqual({ inicio, fim })
  })
})

describe('where a consultation sits', () => {
  const grade = { inicio: 480, fim: 1440 }
  it.each([
    ['09:00 to 09:50', consulta('2026-03-02T09:00', '2026-03-02T09:50'), 60 * 1.1 + 1, 50 * 1.1 - 2],
    ['ten minutes is still 18 px high', consulta('2026-03-02T10:00', '2026-03-02T10:10'), 120 * 1.1 + 1, 18],
    ['23:30 to 00:30 of the next day runs to the bottom', consulta('2026-03-02T23:30', '2026-03-03T00:30'), 930 * 1.1 + 1, 30 * 1.1 - 2],
  ])('%s', (_, c, topo, altura) => {
    const faixa = faixaDoBloco(c, grade)
    expect(faixa.topo).toBeCloseTo(topo)
    expect(faixa.altura).toBeCloseTo(altura)
  })

  it('the block crossing midnight ends exactly at the bottom of the grid', () => {
    const faixa = faixaDoBloco(consulta('2026-03-02T23:30', '2026-03-03T00:30'), grade)
    // 1 px of margin above and below.
    expect(faixa.topo + faixa.altura + 1).toBeCloseTo(alturaDaGrade(grade))
  })

  it.each([
    [0, 1, 'calc(0% + 2px)', 'calc(100% - 4px)'],
    [0, 2, 'calc(0% + 2px)', 'calc(50% - 4px)'],
    [1, 2, 'calc(50% + 2px)', 'calc(50% - 4px)'],
    [2, 4, 'calc(50% + 2px)', 'calc(25% - 4px)'],
  ])('lane %i of %i', (indice, total, left, width) => {
    expect(raia(indice, total)).toEqual({ left, width })
  })
})

describe('where a block is drawn', () => {
  const grade = { inicio: 480, fim: 1080 }
  // Friday 14:00 to Monday 10:00.
  const feriado = { inicio: '2026-03-06T14:00', fim: '2026-03-09T10:00' }
  it.each([
    ['Friday from 14:00 to the end of the grid', feriado, '2026-03-06', { topo: 360 * 1.1, altura: 240 * 1.1 }],
    ['the whole of Saturday', feriado, '2026-03-07', { topo: 0, altura: 600 * 1.1 }],
    ['the whole of Sunday', feriado, '2026-03-08', { topo: 0, altura: 600 * 1.1 }],
    ['Monday until 10:00', feriado, '2026-03-09', { topo: 0, altura: 120 * 1.1 }],
    ['nothing on Tuesday', feriado, '2026-03-10', null],
    ['nothing on Thursday', feriado, '2026-03-05', null],
    ['one starting before the grid is cut at its start', { inicio: '2026-03-02T06:00', fim: '2026-03-02T09:00' }, '2026-03-02', { topo: 0, altura: 60 * 1.1 }],
    ['one ending after the grid is cut at its end', { inicio: '2026-03-02T17:00', fim: '2026-03-02T21:00' }, '2026-03-02', { topo: 540 * 1.1, altura: 60 * 1.1 }],
    ['one wholly before the grid is not drawn', { inicio: '2026-03-02T05:00', fim: '2026-03-02T07:00' }, '2026-03-02', null],
    ['one ending at midnight of its day is not drawn on the next', { inicio: '2026-03-02T20:00', fim: '2026-03-03T00:00' }, '2026-03-03', null],
  ])('%s', (_, bloqueio, data, esperado) => {
    const faixa = faixaDoBloqueio(bloqueio, data, grade)
    if (esperado === null) return expect(faixa).toBeNull()
    expect(faixa!.topo).toBeCloseTo(esperado.topo)
    expect(faixa!.altura).toBeCloseTo(esperado.altura)
  })
})

describe('a click or a drop on the grid', () => {
  const grade = { inicio: 480, fim: 1080 }
  const y = (minuto: number) => (minuto - 480) * 1.1
  it.each([
    ['14:37 snaps down to 14:30', y(14 * 60 + 37), 870],
    ['14:30 exactly stays', y(870) + 0.01, 870],
    ['the very top is the start of the grid', 0, 480],
    ['above the grid is kept at its start', -15, 480],
    ['the last 10 minutes start 10 minutes before the end', y(1075), 1070],
    ['below the grid is kept 10 minutes before the end', y(1200), 1070],
  ])('%s', (_, ponto, minuto) => {
    expect(minutoNoPonto(ponto, grade)).toBe(minuto)
  })

  const todos = [profissional('p1', 3), profissional('p2', 2), profissional('p3', 1)]
  it.each([
    ["a column of a professional at level 3 marks for that one", 'p1', [], 'p1'],
    ['a column of a professional at level 2 marks nothing', 'p2', [], undefined],
    ['a shared column with one chosen professional at level 1 marks nothing', null, ['p3'], undefined],
    ['a shared column with one chosen professional at level 3 marks for that one', null, ['p1'], 'p1'],
    ['a shared column with two chosen lets the dialog choose', null, ['p2', 'p3'], null],
  ])('%s', (_, coluna, escolhidos, alvo) => {
    expect(alvoDoClique({ profissional_id: coluna }, escolhidos, todos)).toBe(alvo)
  })

  it('a shared column marks nothing when no professional is at level 3', () => {
    expect(alvoDoClique({ profissional_id: null }, ['p2', 'p3'], todos.slice(1))).toBeUndefined()
  })
})

describe('the days of the week view', () => {
  // Monday 2 March 2026; Sunday is the 8th.
  const segunda = '2026-03-02'
  it.each([
    ['without Sunday work or consultations: six columns', { expediente: [expediente('08:00', '12:00')], consultas: [] }, 6],
    ['a chosen professional working on Sunday: seven', { expediente: [expediente('08:00', '12:00', 0)], consultas: [] }, 7],
    ['only another professional working on Sunday: six', { expediente: [expediente('08:00', '12:00', 0, 'p9')], consultas: [] }, 6],
    ['a consultation on that Sunday: seven', { expediente: [], consultas: [consulta('2026-03-08T10:00', '2026-03-08T10:50')] }, 7],
  ])('%s', (_, dados, colunas) => {
    const dias = diasDaSemanaMostrados(segunda, ['p1'], dados)
    expect(dias).toHaveLength(colunas)
    expect(dias[0]).toBe(segunda)
  })
})

describe('the clinic\'s zone', () => {
  it.each([
    ['America/Manaus', 'America/Manaus'],
    ['Marte/Olympus', 'America/Fortaleza'],
    ['', 'America/Fortaleza'],
  ])('%j reads the clock in %s', (fuso, usado) => {
    expect(fusoDaAgenda(fuso)).toBe(usado)
  })
})
