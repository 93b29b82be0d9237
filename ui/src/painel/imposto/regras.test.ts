import { describe, expect, it } from 'vitest'
import { anosOferecidos, darfsVencidos, mesesDaTabela, proximoDarf, rotuloDoMes, situacaoDarf, type MesImposto } from './regras'

function mes(m: string, mudar: Partial<MesImposto> = {}): MesImposto {
  return {
    mes: m,
    receita: 0,
    receita_painel: 0,
    ajuste: 0,
    despesas_mes: 0,
    opcao: 'simplificado',
    deducoes_legais: 0,
    simplificado: 0,
    base: 0,
    imposto_tabela: 0,
    reducao: 0,
    imposto: 0,
    acumulado: 0,
    darf: null,
    vencimento: '2099-12-31',
    darf_pago_em: null,
    saldo_despesas: 0,
    inss: 0,
    dependentes: 0,
    pensao: 0,
    ...mudar,
  }
}

const MES_ATUAL = '2026-05-01'
const HOJE = '2026-05-29'

describe('the DARFs to pay', () => {
  const meses = [
    mes('2026-01-01', { darf: 120, vencimento: '2026-02-27' }),
    mes('2026-02-01', { darf: 80, vencimento: '2026-03-31', darf_pago_em: '2026-03-30' }),
    mes('2026-03-01', { darf: 95.5, vencimento: '2026-04-30' }),
    mes('2026-04-01', { darf: 210, vencimento: HOJE }),
    mes('2026-05-01', { darf: 300, vencimento: '2026-06-30' }),
  ]

  it('a DARF due today is the next one, not an overdue one', () => {
    expect(proximoDarf(meses, MES_ATUAL, HOJE)?.mes).toBe('2026-04-01')
    expect(darfsVencidos(meses, HOJE).map((m) => rotuloDoMes(m.mes))).toEqual(['jan/2026', 'mar/2026'])
  })

  it('the next day it is overdue, and the month in progress is never the next DARF', () => {
    expect(proximoDarf(meses, MES_ATUAL, '2026-05-30')).toBeUndefined()
    expect(darfsVencidos(meses, '2026-05-30').map((m) => m.mes)).toContain('2026-04-01')
  })

  it('paid months, and months with a DARF of 0 or none, are neither next nor overdue', () => {
    const outros = [mes('2026-02-01', { darf: 0, vencimento: '2026-03-31' }), mes('2026-03-01', { darf: null, vencimento: '2026-04-30' })]
    expect(proximoDarf([...outros, meses[1]], MES_ATUAL, HOJE)).toBeUndefined()
    expect(darfsVencidos([...outros, meses[1]], HOJE)).toEqual([])
  })
})

describe("a month's DARF", () => {
  it.each([
    ['before the current table', mes('2026-01-01', { imposto: null, darf: 50 }), { tipo: 'antes_da_tabela' }],
    ['the current month', mes(MES_ATUAL, { imposto: 40, darf: 40 }), { tipo: 'em_andamento' }],
    ['a later month', mes('2026-07-01', { imposto: 40 }), { tipo: 'em_andamento' }],
    ['paid', mes('2026-03-01', { imposto: 40, darf: 40, darf_pago_em: '2026-04-10' }), { tipo: 'pago', em: '2026-04-10' }],
    ['to pay, due today', mes('2026-04-01', { imposto: 40, darf: 40, vencimento: HOJE }), { tipo: 'a_pagar', valor: 40, vencimento: HOJE, vencido: false }],
    ['to pay, overdue', mes('2026-03-01', { imposto: 40, darf: 40, vencimento: '2026-04-30' }), { tipo: 'a_pagar', valor: 40, vencimento: '2026-04-30', vencido: true }],
    ['below R$ 10 carrying an amount', mes('2026-03-01', { imposto: 4, darf: 0, acumulado: 3 }), { tipo: 'acumula' }],
    ['below R$ 10 this month alone', mes('2026-03-01', { imposto: 6, darf: null }), { tipo: 'acumula' }],
    ['nothing at all', mes('2026-03-01', { imposto: 0, darf: null, acumulado: 0 }), { tipo: 'sem_imposto' }],
  ])('%s', (_, m, esperada) => {
    expect(situacaoDarf(m, MES_ATUAL, HOJE)).toEqual(esperada)
  })
})

describe('the years and months shown', () => {
  it.each([
    [2025, [2025]],
    [2026, [2025, 2026]],
    [2027, [2026, 2027]],
  ])('in %d the choice offers %j', (ano, anos) => {
    expect(anosOferecidos(ano)).toEqual(anos)
  })

  it('months up to the current one, and later ones only with income', () => {
    const meses = ['01', '02', '03', '04', '05', '06', '07'].map((m) => mes(`2026-${m}-01`, { receita: m === '07' ? 300 : 0 }))
    expect(mesesDaTabela(meses, '2026-03-01').map((m) => m.mes.slice(5, 7))).toEqual(['01', '02', '03', '07'])
  })
})
