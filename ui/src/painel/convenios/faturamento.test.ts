import { describe, expect, it } from 'vitest'
import {
  agruparPendentes,
  avisoAtrasados,
  conferirPagamento,
  quantosAtendimentos,
  resumoDoLote,
  rotuloMes,
  type ItemLote,
  type Lote,
  type Pendente,
  type ResumoLote,
} from './faturamento'

const linha = (competencia: string, convenio_id: string, profissional_id: string, valor: number, itens = 1): Pendente => ({
  competencia,
  convenio_id,
  convenio: convenio_id === 'c1' ? 'Unimed' : 'Amil',
  profissional_id,
  profissional: profissional_id === 'p1' ? 'Ana' : 'Bruno',
  itens,
  valor,
})

describe('agruparPendentes', () => {
  const linhas = [linha('2026-03', 'c1', 'p1', 100, 2), linha('2026-03', 'c1', 'p2', 80.5, 1), linha('2026-03', 'c2', 'p1', 90), linha('2026-02', 'c1', 'p2', 40)]

  it('the responsible person gets one group per month and plan, naming every professional in row order', () => {
    expect(agruparPendentes(linhas, true).map((g) => [g.competencia, g.convenio, g.profissionais.join(', '), g.itens, g.valor])).toEqual([
      ['2026-03', 'Unimed', 'Ana, Bruno', 3, 180.5],
      ['2026-03', 'Amil', 'Ana', 1, 90],
      ['2026-02', 'Unimed', 'Bruno', 1, 40],
    ])
  })

  it('anyone else gets one group per professional too', () => {
    expect(agruparPendentes(linhas, false).map((g) => [g.competencia, g.convenio, g.profissional_id, g.itens])).toEqual([
      ['2026-03', 'Unimed', 'p1', 2],
      ['2026-03', 'Unimed', 'p2', 1],
      ['2026-03', 'Amil', 'p1', 1],
      ['2026-02', 'Unimed', 'p2', 1],
    ])
  })

  it.each([
    // Rounded once at the end, or never, these would give 10.01, 0.6000000000000001 and 100.003.
    [[10, 0.004, 0.004], 10],
    [[0.1, 0.2, 0.3], 0.6],
    [[33.333, 33.333, 33.333], 100],
  ])('adds %j rounding to cents after each addition: %s', (valores, soma) => {
    const [grupo] = agruparPendentes(
      valores.map((v) => linha('2026-03', 'c1', 'p1', v)),
      true,
    )
    expect(grupo.valor).toBe(soma)
  })
})

describe('conferirPagamento', () => {
  const itens = [100, 150, 50].map((valor, i) => ({ id: `i${i}`, valor }) as ItemLote)

  it.each([
    [{ i2: { valor: 50, motivo: '' } }, 240, 250, -10],
    [{ i2: { valor: 50, motivo: '' } }, 250, 250, null],
    [{ i2: { valor: 50, motivo: '' } }, null, 250, null],
    [{}, 300.01, 300, 0.01],
    [{ i0: { valor: 33.33, motivo: '' }, i1: { valor: 0.1, motivo: '' } }, 0, 266.57, -266.57],
    // An emptied denial counts as nothing denied.
    [{ i2: { valor: null, motivo: '' } }, null, 300, null],
  ])('denials %j, received %j: expected %s, difference %s', (glosas, recebido, esperado, diferenca) => {
    expect(conferirPagamento(itens, glosas, recebido)).toEqual({ esperado, diferenca })
  })
})

describe('texts', () => {
  const atrasado = (convenio: string, competencia: string) => ({ convenio, competencia }) as ResumoLote

  it.each([
    [(n: number) => avisoAtrasados(Array.from({ length: n }, () => atrasado('Unimed', '2026-01'))), '1 lote passou da data prevista de pagamento: Unimed jan/2026. Vale cobrar o convênio.', '2 lotes passaram da data prevista de pagamento: Unimed jan/2026, Unimed jan/2026. Vale cobrar o convênio.'],
    [quantosAtendimentos, '1 atendimento', '2 atendimentos'],
  ])('plural at 1 and 2', (texto, um, dois) => {
    expect([texto(1), texto(2)]).toEqual([um, dois])
  })

  it('month labels', () => {
    expect(['2026-01', '2025-12'].map(rotuloMes)).toEqual(['jan/2026', 'dez/2025'])
  })

  const lote: Lote = { id: 'l1', convenio: 'Unimed', competencia: '2026-03', profissional: null, enviado_em: null, protocolo: null, previsto_em: null, pago_em: null, valor_pago: null }
  const itens = [{ valor: 100.1 }, { valor: 200.2 }] as ItemLote[]
  it.each([
    [lote, '2 atendimentos, R$ 300,30.'],
    [{ ...lote, enviado_em: '2026-04-02', previsto_em: '2026-05-02' }, '2 atendimentos, R$ 300,30. Enviado em 02/04/2026, pagamento previsto para 02/05/2026.'],
    [
      { ...lote, enviado_em: '2026-04-02', protocolo: 'AB-9', previsto_em: '2026-05-02', pago_em: '2026-05-03', valor_pago: 250 },
      '2 atendimentos, R$ 300,30. Enviado em 02/04/2026 (protocolo AB-9), pagamento previsto para 02/05/2026. Pago em 03/05/2026: R$ 250,00.',
    ],
  ])('summary line of a batch', (l, texto) => {
    expect(resumoDoLote(l, itens).replace(/\u00a0/g, ' ')).toBe(texto)
  })
})
