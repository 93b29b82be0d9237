import { describe, expect, it } from 'vitest'
import { atendimentosAceitos, detalheSimulado, faixaEtaria, fatosDoPedido, novosEsteMes, type ProfissionalDistribuicao, type Triagem } from './distribuicao'

describe('faixaEtaria', () => {
  it.each([
    [null, null, false, '18 anos ou mais'],
    [null, 12, true, '0 a 12 anos'],
    [null, null, true, 'todas'],
    [null, 40, false, '18 a 40 anos'],
    [25, null, true, '25 anos ou mais'],
    [25, 60, false, '25 a 60 anos'],
    [0, null, true, '0 anos ou mais'],
    [6, 12, true, '6 a 12 anos'],
  ])('minimum %s, maximum %s, minors %s: %s', (idade_minima, idade_maxima, atende_menores, texto) => {
    expect(faixaEtaria({ idade_minima, idade_maxima, atende_menores })).toBe(texto)
  })
})

describe('atendimentosAceitos', () => {
  const convenios = [
    { id: 'c1', nome: 'Unimed' },
    { id: 'c2', nome: 'Amil' },
  ]
  const p = (atende_particular: boolean, convenios_aceitos: string[]) => ({ atende_particular, convenios_aceitos }) as ProfissionalDistribuicao
  it.each([
    [p(true, []), 'particular'],
    [p(false, []), 'nenhum'],
    [p(true, ['c2', 'c1']), 'particular, Amil, Unimed'],
    [p(false, ['c1', 'c9']), 'Unimed, ?'],
  ])('%j: %s', (profissional, texto) => {
    expect(atendimentosAceitos(profissional, convenios)).toBe(texto)
  })
})

describe('texts', () => {
  it.each([[novosEsteMes, '1 novo este mês', '2 novos este mês']])('plural at 1 and 2', (texto, um, dois) => {
    expect([texto(1), texto(2)]).toEqual([um, dois])
  })

  it('a simulated entry', () => {
    expect(detalheSimulado({ ordem: 1, profissional_id: 'p1', nome: 'Ana', livres: 7, novos_mes: 1, limite: 4 })).toBe(
      ' · 7 horários livres em 2 semanas · 1 novo este mês (limite 4)',
    )
    expect(detalheSimulado({ ordem: 2, profissional_id: 'p2', nome: 'Bruno', livres: 0, novos_mes: 0, limite: null })).toBe(
      ' · 0 horários livres em 2 semanas · 0 novos este mês',
    )
  })

  const base = { idade: null, modalidade: null, convenio: null, turno: null, preferencia: null } as unknown as Triagem
  it.each([
    [base, 'particular'],
    [{ ...base, idade: 34, modalidade: 'online', convenio: 'Unimed', turno: 'manha', preferencia: 'prefere mulher' }, '34 anos · on-line · Unimed · de manhã · prefere mulher'],
    [{ ...base, modalidade: 'presencial', turno: 'noite' }, 'presencial · particular · de noite'],
  ])('facts of a request', (triagem, texto) => {
    expect(fatosDoPedido(triagem)).toBe(texto)
  })
})
