import { describe, expect, it } from 'vitest'
import type { Profissional } from '../kit'
import { agendasDoBloqueio, CLINICA_INTEIRA } from './agendas'
import { copiarParaSemana, novoPeriodo, type Periodo } from './horarios'
import { consultasNoPeriodo, mensagemBloqueioCriado } from './textos'

const p = (dia_semana: number, hora_inicio: string, hora_fim: string, modalidade: Periodo['modalidade'] = 'presencial'): Periodo => ({
  dia_semana,
  hora_inicio,
  hora_fim,
  modalidade,
})

describe('a new period of a day', () => {
  it.each([
    ['an empty day gets the morning, in person', [p(2, '08:00', '12:00')], 1, p(1, '08:00', '12:00')],
    ['after a morning, until 18:00 with the same modality', [p(1, '08:00', '12:00', 'online')], 1, p(1, '12:00', '18:00', 'online')],
    ['after a period ending at 18:00, until 21:00', [p(3, '14:00', '18:00')], 3, p(3, '18:00', '21:00')],
    ['after a period ending at 21:00, from 21:00 to 21:00', [p(3, '18:00', '21:00')], 3, p(3, '21:00', '21:00')],
    ['after the last of several periods', [p(4, '13:00', '17:30'), p(4, '08:00', '09:00')], 4, p(4, '09:00', '18:00')],
  ])('%s', (_, periodos, dia, esperado) => {
    expect(novoPeriodo(periodos, dia)).toEqual(esperado)
  })
})

describe('copying a weekday to Monday-Friday', () => {
  it("gives every other weekday exactly Wednesday's periods and leaves the weekend alone", () => {
    const semana = [
      p(1, '07:00', '08:00'),
      p(3, '08:00', '12:00'),
      p(3, '14:00', '18:00', 'online'),
      p(5, '10:00', '11:00'),
      p(6, '09:00', '13:00'),
      p(0, '10:00', '12:00', 'online'),
    ]
    const copiada = copiarParaSemana(semana, 3)
    const doDia = (dia: number) => copiada.filter((b) => b.dia_semana === dia).map(({ hora_inicio, hora_fim, modalidade }) => [hora_inicio, hora_fim, modalidade])
    const quarta = doDia(3)
    expect(quarta).toEqual([
      ['08:00', '12:00', 'presencial'],
      ['14:00', '18:00', 'online'],
    ])
    for (const dia of [1, 2, 4, 5]) expect(doDia(dia)).toEqual(quarta)
    expect(doDia(6)).toEqual([['09:00', '13:00', 'presencial']])
    expect(doDia(0)).toEqual([['10:00', '12:00', 'online']])
    expect(copiada).toHaveLength(2 * 5 + 2)
  })

  it('copying an empty day empties the other weekdays', () => {
    expect(copiarParaSemana([p(1, '08:00', '12:00'), p(6, '08:00', '12:00')], 2)).toEqual([p(6, '08:00', '12:00')])
  })
})

describe("the new block's agendas", () => {
  const prof = (id: string, nivel: number): Profissional => ({ id, nome_exibicao: `Dra. ${id}`, nivel, duracao_padrao_min: 50 })
  const lista = [prof('a', 3), prof('b', 2), prof('c', 3)]

  it.each([
    ['own professional first', 'profissional', 'c', lista, ['a', 'c'], 'c'],
    ['without one of their own, the first they edit', 'recepcao', null, lista, ['a', 'c'], 'a'],
    ['own professional they cannot edit', 'profissional', 'b', lista, ['a', 'c'], 'a'],
    ['a responsible sees the whole clinic first', 'responsavel', 'a', lista, [CLINICA_INTEIRA, 'a', 'c'], 'a'],
    ['a responsible who edits nobody gets the whole clinic', 'responsavel', null, [prof('b', 2)], [CLINICA_INTEIRA], CLINICA_INTEIRA],
    ['anyone else who edits nobody gets no agenda', 'recepcao', null, [prof('b', 2)], [], null],
  ] as const)('%s', (_, papel, proprio, profissionais, opcoes, padrao) => {
    const agendas = agendasDoBloqueio([...profissionais], { papel, profissional_id: proprio })
    expect(agendas.opcoes.map((o) => o.valor)).toEqual(opcoes)
    expect(agendas.padrao).toBe(padrao)
  })
})

describe('the sentences that count consultations, at 1 and 2', () => {
  it.each([
    [consultasNoPeriodo(1), '1 consulta(s) marcada(s) nesse período:'],
    [consultasNoPeriodo(2), '2 consulta(s) marcada(s) nesse período:'],
    [
      mensagemBloqueioCriado({ desmarcadas: 1, afetadas: 1 }),
      'Bloqueio criado e 1 consulta(s) desmarcada(s). Avise os pacientes: o aviso automático ainda não está ligado.',
    ],
    [
      mensagemBloqueioCriado({ desmarcadas: 2, afetadas: 2 }),
      'Bloqueio criado e 2 consulta(s) desmarcada(s). Avise os pacientes: o aviso automático ainda não está ligado.',
    ],
    [mensagemBloqueioCriado({ desmarcadas: 0, afetadas: 1 }), 'Bloqueio criado. 1 consulta continua marcada dentro do período.'],
    [mensagemBloqueioCriado({ desmarcadas: 0, afetadas: 2 }), 'Bloqueio criado. 2 consulta(s) continuam marcadas dentro do período.'],
    [mensagemBloqueioCriado({ desmarcadas: 0, afetadas: 0 }), 'Bloqueio criado.'],
    [mensagemBloqueioCriado({}), 'Bloqueio criado.'],
  ])('%s', (frase, esperada) => {
    expect(frase).toBe(esperada)
  })
})
