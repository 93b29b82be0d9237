import { describe, expect, it } from 'vitest'
import {
  COL_ATENDIMENTO,
  COL_PAGAMENTO,
  COL_PAGO_EM,
  COL_VALOR,
  envioDaMudanca,
  iniciais,
  lerValorPlanilha,
  valorDoEditor,
  linhaParaCelulas,
  MENSAGEM_VALOR,
  motivoBloqueio,
  podeMudar,
  totaisDasLinhas,
} from './planilha'
import { linha } from './exemplos'
import type { LinhaAtendimento } from './tipos'

describe('initials of a patient', () => {
  it.each([
    ['Maria de Souza', 'M. S.'],
    ['Ana da Silva Costa', 'A. S. C.'],
    ['Pedro dos Anjos', 'P. D. A.'],
    ['  joão   de  lima ', 'J. L.'],
    ['Lu Xi', 'L. X.'],
    ['Érica Úrsula', 'É. Ú.'],
    ['ana li', 'A.'],
    ['', ''],
  ])('%j → %j', (nome, esperado) => {
    expect(iniciais(nome)).toBe(esperado)
  })
})

describe('which cells of a line may change', () => {
  const C = { atendimento: COL_ATENDIMENTO, valor: COL_VALOR, pagamento: COL_PAGAMENTO, pago_em: COL_PAGO_EM }
  // [case, line, column, may change, the reason shown when it may not]
  const casos: [string, Partial<LinhaAtendimento>, keyof typeof C, boolean, string?][] = [
    ['open private line: amount', {}, 'valor', true],
    ['open private line: payment', {}, 'pagamento', true],
    ['open private line: attendance', {}, 'atendimento', true],
    ['open private line: payment date', {}, 'pago_em', false, 'Escolha "pago" na coluna Pagamento primeiro.'],
    ['paid line: payment date', { situacao: 'paga', pago_em: '2026-03-06' }, 'pago_em', true],
    ['paid line: amount', { situacao: 'paga' }, 'valor', false, 'Volte o pagamento para "em aberto" antes de mudar o valor.'],
    ['waived line: amount', { situacao: 'isenta' }, 'valor', false, 'Volte o pagamento para "em aberto" antes de mudar o valor.'],
    ['overdue line: amount', { situacao: 'atrasada' }, 'valor', true],
    ['health plan: amount', { forma: 'convenio', convenio: 'Vida', situacao: 'convenio' }, 'valor', false, 'No convênio quem paga é o plano: o valor vem do cadastro do convênio (Repasse e convênios).'],
    ['health plan: payment', { forma: 'convenio', situacao: 'convenio' }, 'pagamento', false, 'No convênio quem paga é o plano: o valor vem do cadastro do convênio (Repasse e convênios).'],
    ['health plan: attendance', { forma: 'convenio' }, 'atendimento', true],
    ['monthly fee: amount', { mensalidade: true }, 'valor', false, 'Este atendimento está numa mensalidade: o valor é o total do mês.'],
    ['charge of 4 sessions: amount', { cobranca_sessoes: 4 }, 'valor', false, 'Este atendimento está numa mensalidade: o valor é o total do mês.'],
    ['charge of 4 sessions: payment', { cobranca_sessoes: 4 }, 'pagamento', true],
    ['no session count: one', { cobranca_sessoes: undefined }, 'valor', true],
    // A paid line in a monthly fee explains the fee first.
    ['paid monthly fee: amount', { mensalidade: true, situacao: 'paga' }, 'valor', false, 'Este atendimento está numa mensalidade: o valor é o total do mês.'],
    ['missed, no charge: amount', { status: 'falta', cobranca_id: null, situacao: 'nao_cobrada' }, 'valor', false, 'Falta sem cobrança vale R$ 0. Para cobrar, escolha "em aberto" ou "pago" na coluna Pagamento.'],
    ['missed with a charge: amount', { status: 'falta', cobranca_id: 'cb-9' }, 'valor', true],
  ]
  it.each(casos)('%s', (_, mudar, coluna, pode, motivo) => {
    const l = linha(mudar)
    expect(podeMudar(l, C[coluna])).toBe(pode)
    if (motivo) expect(motivoBloqueio(l, C[coluna])).toBe(motivo)
  })

  it('never lets the other columns change', () => {
    for (const x of [0, 1, 2, 3, 4, 5, 10, 11]) {
      expect(podeMudar(linha(), x)).toBe(false)
      expect(motivoBloqueio(linha(), x)).toBe('Esta coluna não pode ser mudada aqui.')
    }
  })
})

describe('the amount typed into the grid', () => {
  // Read as every amount field reads it: "1.5" and "12.5" are what they say, not fifteen and
  // one hundred twenty-five reais.
  it.each([
    ['150', 150],
    ['150,00', 150],
    ['R$ 1.234,56', 1234.56],
    ['R$\u00a0150,5', 150.5],
    ['1.5', 1.5],
    ['12.5', 12.5],
    ['0', 0],
    ['100.000', 100000],
    ['100000,00', 100000],
    ['12,345', 12.35],
    // Rounded to the cent on the digits typed: 150.555 as a number would round down.
    ['150,555', 150.56],
    ['1,005', 1.01],
    ['0,995', 1],
    ['1.999,999', 2000],
    ['10,004', 10],
    [',5', 0.5],
    [150, 150],
    [99.999, 100],
    // A number the grid parsed is rounded on its decimal digits too (1.005 × 100 is 100.49999…).
    [1.005, 1.01],
    [0.1 + 0.2, 0.3],
  ])('%j reads %j', (texto, valor) => {
    expect(lerValorPlanilha(texto)).toBe(valor)
    expect(envioDaMudanca(COL_VALOR, texto)).toEqual({ campo: 'valor', valor })
  })

  it.each([['-5'], ['100000,01'], ['100.000,01'], ['abc'], [''], ['  '], ['1,2,3'], ['1.2.3'], ['1.23.4'], ['0.500'], ['00.500'], ['100.000,005'], ['0x10'], ['1e3'], ['9'.repeat(400)], [Infinity], [NaN], [-1], [null]])(
    '%j is refused',
    (texto) => {
      expect(lerValorPlanilha(texto)).toBeNull()
      expect(envioDaMudanca(COL_VALOR, texto)).toEqual({ mensagem: MENSAGEM_VALOR })
    },
  )
})

describe('a changed cell becomes the request that saves it', () => {
  it.each([
    [COL_ATENDIMENTO, 'realizado', { campo: 'atendimento', valor: 'realizada' }],
    [COL_ATENDIMENTO, 'falta', { campo: 'atendimento', valor: 'falta' }],
    [COL_ATENDIMENTO, 'Falta', { mensagem: 'Escolha "realizado" ou "falta".' }],
    [COL_PAGAMENTO, 'pago', { campo: 'pagamento', valor: 'paga' }],
    [COL_PAGAMENTO, 'em aberto', { campo: 'pagamento', valor: 'aberta' }],
    [COL_PAGAMENTO, 'isento', { campo: 'pagamento', valor: 'isenta' }],
    [COL_PAGAMENTO, 'atrasado', { mensagem: 'Escolha "pago", "em aberto" ou "isento".' }],
    [COL_PAGAMENTO, 'convênio', { mensagem: 'Escolha "pago", "em aberto" ou "isento".' }],
    [COL_PAGO_EM, '2026-03-05', { campo: 'pago_em', valor: '2026-03-05' }],
    [COL_PAGO_EM, '2026-03-05 00:00:00', { campo: 'pago_em', valor: '2026-03-05' }],
    // The form is checked, not the calendar.
    [COL_PAGO_EM, '2026-02-31', { campo: 'pago_em', valor: '2026-02-31' }],
    [COL_PAGO_EM, '05/03/2026', { mensagem: 'Escolha a data do pagamento.' }],
    [COL_PAGO_EM, '', { mensagem: 'Escolha a data do pagamento.' }],
    [4, 'Maria', null],
  ])('column %i, %j', (coluna, valor, envio) => {
    expect(envioDaMudanca(coluna, valor)).toEqual(envio)
  })
})

describe('what a row shows', () => {
  it('writes the line in the order of the columns', () => {
    expect(linhaParaCelulas(linha({ situacao: 'paga', pago_em: '2026-03-06' }), false)).toEqual([
      'c-1', '05/03', '09:00', 'Dra. Helena', 'M. S. L.', 'particular', 'realizado', 150, 'pago', '2026-03-06', 45, 105,
    ])
  })

  it.each([
    [{ forma: 'convenio', convenio: 'Vida Plena' }, 'Vida Plena'],
    [{ forma: 'convenio', convenio: null }, 'convênio'],
    [{ forma: 'particular' }, 'particular'],
  ])('payer %j', (mudar, texto) => {
    expect(linhaParaCelulas(linha(mudar), true)[5]).toBe(texto)
  })

  it('keeps an unknown status or situation as it came', () => {
    const celulas = linhaParaCelulas(linha({ status: 'remarcada', situacao: 'estornada' }), true)
    expect([celulas[4], celulas[6], celulas[8]]).toEqual(['Maria de Souza Lima', 'remarcada', 'estornada'])
  })
})

it('sums the month to the cent at the end', () => {
  const linhas = [0.1, 0.2, 0.7].map((v, i) => linha({ consulta_id: `c${i}`, valor: v, valor_clinica: v, valor_profissional: 0, situacao: i ? 'paga' : 'aberta' }))
  expect(totaisDasLinhas(linhas)).toEqual({ quantidade: 3, valor: 1, pago: 0.9, clinica: 1, profissional: 0 })
})

describe('the amount still in the cell editor', () => {
  // A cell as the grid hands it over: the editor's input still inside while it is the editor.
  const celula = (classe: string, texto: string) =>
    ({ classList: { contains: (c: string) => c === classe }, querySelector: (s: string) => (s === 'input' ? { value: texto } : null) }) as unknown as Element

  it.each([
    ['12.5', 12.5],
    ['1.234,56', 1234.56],
    ['R$ 150,5', 150.5],
    // Not taken by any reader: passed on as typed, so that saving it is refused with the sentence.
    ['1.2.3', '1.2.3'],
    ['-5', '-5'],
  ])('%j typed is taken as %j', (texto, valor) => {
    expect(valorDoEditor(celula('editor', texto))).toBe(valor)
  })

  it('leaves a change that did not come from the editor (a paste) to the grid', () => {
    expect(valorDoEditor(celula('highlight', '12.5'))).toBeUndefined()
    expect(valorDoEditor(undefined)).toBeUndefined()
  })
})
